#pragma once
#include "shell/modeform.h"

class TN1 : public ModeForm
{
    Q_OBJECT
public:
    explicit TN1(Station &station);

protected:
    void FormShow() override;
    bool pollsContinuously() const override { return true; }
    void presenceChanged() override {}
    void pollMode(unit::UnitAccess &) override {}
};
