#pragma once
#include "shell/modeform.h"

class TN3 : public ModeForm
{
    Q_OBJECT
public:
    explicit TN3(Station &station);

protected:
    void FormShow() override;
    bool pollsContinuously() const override { return true; }
    void presenceChanged() override {}
    void pollMode(unit::UnitAccess &) override {}
};
