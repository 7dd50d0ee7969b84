#pragma once
#include "shell/modeform.h"

class TE1 : public ModeForm
{
    Q_OBJECT
public:
    explicit TE1(Station &station);

protected:
    void FormShow() override;
    bool pollsContinuously() const override { return false; }
    void presenceChanged() override {}
    void pollMode(unit::UnitAccess &) override {}
};
