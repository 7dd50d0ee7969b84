// The three chat sounds are embedded as short, audible, unclipped wave
// files of their own.

#include "shell/sound.h"

#include <QFile>
#include <QtEndian>
#include <QtTest>

// Reads each embedded sound from the Qt resource system and checks its wave header, length and
// sample levels, then checks that the three files differ.
class TestSounds : public QObject
{
    Q_OBJECT
private slots:
    void embeddedWaveFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("chat line") << "Post.zor";
        QTest::newRow("chat opened or ended") << "ring.zor";
        QTest::newRow("chat opened at the caller") << "Wux.zor";
    }
    void embeddedWaveFiles()
    {
        QFETCH(QString, name);
        QFile file(QStringLiteral(":/sounds/") + name);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
        const QByteArray bytes = file.readAll();
        // The header is read at fixed offsets, so the fmt chunk must be the plain 16-byte one with
        // "data" at 36. The size check also allows no chunk after the data.
        QVERIFY(bytes.size() > 44);
        QCOMPARE(bytes.left(4), QByteArray("RIFF"));
        QCOMPARE(bytes.mid(8, 8), QByteArray("WAVEfmt "));
        const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
        const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
        QCOMPARE(u16(20), quint16(1)); // PCM
        const int channels = u16(22);
        const quint32 rate = u32(24);
        const int bits = u16(34);
        QCOMPARE(bits, 16);
        QCOMPARE(bytes.mid(36, 4), QByteArray("data"));
        const quint32 dataSize = u32(40);
        QCOMPARE(qsizetype(dataSize), bytes.size() - 44);
        // 16-bit samples take 2 bytes per channel, so 11025 data bytes of mono at 22050 Hz would
        // be 0.25 seconds.
        const double seconds = double(dataSize) / (rate * channels * 2);
        QVERIFY2(seconds >= 0.1 && seconds <= 1.0, qPrintable(QString::number(seconds)));

        int peak = 0;
        // Channels are not separated, so the peak is taken over all interleaved samples. The i + 1
        // bound skips a lone trailing byte.
        for (quint32 i = 44; i + 1 < quint32(bytes.size()); i += 2)
            peak = qMax(peak, qAbs(int(qFromLittleEndian<qint16>(bytes.constData() + i))));
        QVERIFY(peak > 4000);   // audible
        QVERIFY(peak < 32000);  // not clipped
        // The first and last samples are near silence: no click.
        QVERIFY(qAbs(int(qFromLittleEndian<qint16>(bytes.constData() + 44))) < 500);
        QVERIFY(qAbs(int(qFromLittleEndian<qint16>(bytes.constData() + bytes.size() - 2))) < 500);
    }

    void soundsDiffer()
    {
        QSet<QByteArray> contents;
        for (const char *name : {"Post.zor", "ring.zor", "Wux.zor"}) {
            QFile file(QStringLiteral(":/sounds/") + QLatin1String(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            // Identical contents collapse in the set, so a size of 3 proves every file differs
            // from the others.
            contents.insert(file.readAll());
        }
        QCOMPARE(contents.size(), 3);
    }
};

QTEST_GUILESS_MAIN(TestSounds)
#include "test_sounds.moc"
