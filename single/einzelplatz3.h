#pragma once
#include "shell/modeform.h"

class TE3 : public ModeForm
{
    Q_OBJECT
public:
    explicit TE3(Station &station);

protected:
    void FormShow() override;
    bool pollsContinuously() const override { return false; }
    void presenceChanged() override {}
    void pollMode(unit::UnitAccess &) override {}
};
