#pragma once
#include "shell/formbase.h"

class TStartseite : public FormBase
{
    Q_OBJECT
public:
    explicit TStartseite(Station &station);
    int socketPort = 6666;
    double ringPeriod = 110.0;

protected:
    void FormShow() override;
    void FormClose() override;
};
