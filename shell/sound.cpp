/*
 * Plays the beep through a lazily created QAudioSink that reads a generated tone from memory, and
 * sound files through one cached QSoundEffect per file name. Both paths check for an audio output
 * on every call and fall back to QApplication::beep() when there is none. Private holds the tone
 * bytes, the buffer over them, the sink and the effects; all of them are released when SystemSound
 * is destroyed.
 */
#include "shell/sound.h"

#include <QApplication>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
#include <QtMath>

#include <memory>

struct SystemSound::Private
{
    QByteArray tone;
    QBuffer toneBuffer;
    std::unique_ptr<QAudioSink> sink;
    QHash<QString, QSoundEffect *> effects;
};

namespace {
QByteArray makeTone(const QAudioFormat &format)
{
    constexpr double frequency = 3000.0;
    constexpr double seconds = 0.1;
    const int rate = format.sampleRate();
    // At 44100 Hz and 0.1 s this gives 4410 frames, each two bytes for mono Int16.
    const int frames = int(rate * seconds);
    QByteArray pcm(frames * 2, Qt::Uninitialized);
    auto *samples = reinterpret_cast<qint16 *>(pcm.data());
    for (int i = 0; i < frames; ++i) {
        // A few milliseconds of fade at both ends keep the tone free of clicks.
        const double edge = qMin(1.0, qMin(i, frames - i) / (rate * 0.004));
        samples[i] = qint16(9000 * edge * qSin(2 * M_PI * frequency * i / rate));
    }
    return pcm;
}
} // namespace

SystemSound::SystemSound(QObject *parent) : QObject(parent), d(new Private) {}

SystemSound::~SystemSound()
{
    qDeleteAll(d->effects);
    delete d;
}

bool SystemSound::hasAudioOutput() const
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

void SystemSound::beep()
{
    if (!hasAudioOutput()) {
        QApplication::beep();
        return;
    }
    if (!d->sink) {
        QAudioFormat format;
        format.setSampleRate(44100);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        d->sink = std::make_unique<QAudioSink>(QMediaDevices::defaultAudioOutput(), format);
        d->tone = makeTone(format);
        d->toneBuffer.setBuffer(&d->tone);
    }
    // Stopping the sink and reopening the buffer rewinds the tone, so a beep during a beep starts
    // over from the beginning.
    d->sink->stop();
    d->toneBuffer.close();
    d->toneBuffer.open(QIODevice::ReadOnly);
    d->sink->start(&d->toneBuffer);
}

QString SystemSound::locate(const QString &fileName)
{
    const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/') + fileName;
    if (QFileInfo::exists(beside))
        return beside;
    return QStringLiteral(":/sounds/") + fileName;
}

void SystemSound::play(const QString &fileName)
{
    if (!hasAudioOutput()) {
        QApplication::beep();
        return;
    }
    // The reference into the hash inserts a null entry for a new name, which the check below
    // fills, so each file gets its effect only once.
    QSoundEffect *&effect = d->effects[fileName];
    if (!effect) {
        effect = new QSoundEffect;
        const QString path = locate(fileName);
        // A resource path such as ":/sounds/x" becomes the URL "qrc:/sounds/x".
        effect->setSource(path.startsWith(QLatin1Char(':')) ? QUrl(QStringLiteral("qrc") + path)
                                                            : QUrl::fromLocalFile(path));
    }
    effect->play();
}
