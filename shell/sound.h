#pragma once
// Beep and sound files. The beep is a 3000 Hz tone of 100 ms; the sound files
// are wave files looked up beside the executable first, then in the program's
// own resources. Without an audio output both fall back to the system bell.

#include <QObject>
#include <QString>
#include <QStringList>

class SoundOutput
{
public:
    virtual ~SoundOutput() = default;
    virtual void beep() = 0;
    // Plays one of the named sound files asynchronously.
    virtual void play(const QString &fileName) = 0;
    virtual bool hasAudioOutput() const = 0;
};

class SystemSound : public QObject, public SoundOutput
{
    Q_OBJECT
public:
    explicit SystemSound(QObject *parent = nullptr);
    ~SystemSound() override;
    void beep() override;
    void play(const QString &fileName) override;
    bool hasAudioOutput() const override;

    // Where a sound file is found: beside the executable, else the resources.
    static QString locate(const QString &fileName);

private:
    struct Private;
    Private *d;
};

// Records what would have sounded, for tests and benchmarks.
class RecordingSound : public SoundOutput
{
public:
    void beep() override { ++beeps; }
    void play(const QString &fileName) override { played << fileName; }
    bool hasAudioOutput() const override { return audio; }
    int beeps = 0;
    QStringList played;
    bool audio = true;
};
