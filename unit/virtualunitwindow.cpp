/*
 * Shows and operates a VirtualUnit in its own window. SevenSegmentDisplay, OutputLamp and
 * SensorButton only paint the state they are given. The window follows the unit through two
 * signals: outputChanged runs showOutput, which shows port 2 on the digit and ports 1 and 3 on the
 * lamps, and stateChanged runs showState, which updates the plug box, product, serial, hint and
 * sensors. User actions go the other way, through the unit's setters, whose stateChanged comes
 * back to showState. Sensors are kept as held_ (mouse held) and latched_ (check box or
 * right-click), and their union, inverted, becomes the unit's active-low sensor byte.
 */
#include "unit/virtualunitwindow.h"

#include "shell/formbase.h"
#include "shell/pictures.h"
#include "unit/outputvalues.h"
#include "unit/virtualunit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>

#include <algorithm>

namespace unit {

namespace {

// Geometry of the digit in its own units: the segment centre lines span
// kWidth × kHeight, each segment is kThickness wide.
constexpr qreal kWidth = 56;
// These sizes are in digit units. The painter's scale maps them to pixels.
constexpr qreal kHeight = 100;
constexpr qreal kThickness = 11;
constexpr qreal kGap = 1.6;
constexpr qreal kSlant = 0.09; // the digit leans to the right like a real one

// A six-cornered bar with pointed ends at x0 and x1, reaching half a thickness above and below y.
QPolygonF horizontalSegment(qreal x0, qreal x1, qreal y)
{
    const qreal h = kThickness / 2;
    return QPolygonF({{x0, y}, {x0 + h, y - h}, {x1 - h, y - h}, {x1, y}, {x1 - h, y + h}, {x0 + h, y + h}});
}

// The upright form of the same bar, pointed at y0 and y1 and centred on x.
QPolygonF verticalSegment(qreal x, qreal y0, qreal y1)
{
    const qreal h = kThickness / 2;
    return QPolygonF({{x, y0}, {x + h, y0 + h}, {x + h, y1 - h}, {x, y1}, {x - h, y1 - h}, {x - h, y0 + h}});
}

// Segment 0 … 6 = a … g.
QPolygonF segmentShape(int segment)
{
    // Each segment is shortened by kGap at both ends, so neighbouring points do not touch at the
    // corners. m is the middle line, shared by b/c, e/f and g.
    const qreal g = kGap, w = kWidth, h = kHeight, m = kHeight / 2;
    switch (segment) {
    case 0: return horizontalSegment(g, w - g, 0);     // a, top
    case 1: return verticalSegment(w, g, m - g);       // b, upper right
    case 2: return verticalSegment(w, m + g, h - g);   // c, lower right
    case 3: return horizontalSegment(g, w - g, h);     // d, bottom
    case 4: return verticalSegment(0, m + g, h - g);   // e, lower left
    case 5: return verticalSegment(0, g, m - g);       // f, upper left
    // Index 6, and any index past it, gives the middle bar.
    default: return horizontalSegment(g, w - g, m);    // g, middle
    }
}

const QColor kSegmentLit(0xff, 0x3b, 0x24);
const QColor kSegmentDark(0x3a, 0x17, 0x14);
const QColor kDisplayBack(0x17, 0x16, 0x16);

} // namespace

// ---------------------------------------------------------------------------

SevenSegmentDisplay::SevenSegmentDisplay(QWidget *parent) : QWidget(parent)
{
    // The widget keeps the size its sizeHint gives.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleDescription(QStringLiteral("dunkel"));
}

void SevenSegmentDisplay::setCode(std::uint8_t code)
{
    if (code == code_)
        return;
    code_ = code;
    // Index 7 is written as '.', and indices 0 to 6 as letters a to g, so lit b, c and point give
    // "Segmente bc.".
    const QString lit = litSegments();
    setAccessibleDescription(lit.isEmpty() ? QStringLiteral("dunkel")
                                           : QStringLiteral("Segmente %1").arg(lit));
    update();
}

QString SevenSegmentDisplay::litSegments() const
{
    QString lit;
    for (int s = 0; s < 8; ++s)
        if (segmentLit(s))
            lit += s == 7 ? QChar(u'.') : QChar(char16_t(u'a' + s));
    return lit;
}

QSize SevenSegmentDisplay::sizeHint() const
{
    return {84, 122};
}

void SevenSegmentDisplay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel outline on pixel centres.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(QColor(0x05, 0x05, 0x05), 1));
    p.setBrush(kDisplayBack);
    p.drawRoundedRect(box, 8, 8);

    // Fit the digit (with the point to its right and the slant) into the box.
    const qreal pointRadius = kThickness * 0.62;
    // The width covers the centre lines, one thickness (half a segment on each side), the top's
    // shift from the slant, and room for the point.
    const qreal drawnWidth = kWidth + kThickness + kSlant * kHeight + 2.6 * pointRadius;
    const qreal drawnHeight = kHeight + kThickness;
    // A 12-pixel margin is kept on each side, and the smaller ratio wins. At 84×122: box 83×121,
    // drawn 93.7×111, ratios 0.63 and 0.87, so the scale is 0.63 and the width limits it.
    const qreal scale = std::min((box.width() - 24) / drawnWidth, (box.height() - 24) / drawnHeight);
    // The drawn box is centred, and then half a thickness is added, because the centre lines start
    // at 0 while the segments reach half a thickness beyond.
    p.translate(box.center().x() - scale * drawnWidth / 2 + scale * kThickness / 2,
                box.center().y() - scale * drawnHeight / 2 + scale * kThickness / 2);
    p.scale(scale, scale);
    // x' = x + kSlant * (kHeight - y): the bottom stays, the top moves right.
    p.setTransform(QTransform(1, 0, -kSlant, 1, kSlant * kHeight, 0), true);

    // A disabled display (unplugged, or an IO-Warrior 24) draws every segment dark, whatever the
    // code.
    const bool dim = !isEnabled();
    p.setPen(Qt::NoPen);
    for (int s = 0; s < 7; ++s) {
        p.setBrush(segmentLit(s) && !dim ? kSegmentLit : kSegmentDark);
        p.drawPolygon(segmentShape(s));
    }
    p.setBrush(segmentLit(7) && !dim ? kSegmentLit : kSegmentDark);
    // The point sits right of the lower-right segment, near the baseline.
    p.drawEllipse(QPointF(kWidth + kThickness / 2 + 1.4 * pointRadius, kHeight - pointRadius / 2 + 1),
                  pointRadius, pointRadius);
}

// ---------------------------------------------------------------------------

OutputLamp::OutputLamp(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleDescription(QStringLiteral("aus"));
}

void OutputLamp::setLit(bool lit)
{
    if (lit == lit_)
        return;
    lit_ = lit;
    setAccessibleDescription(lit ? QStringLiteral("an") : QStringLiteral("aus"));
    update();
}

QSize OutputLamp::sizeHint() const
{
    return {17, 17};
}

void OutputLamp::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
    // Moving the gradient centre up and to the left gives the lamp a highlight. The radius is 70 %
    // of the lamp's width.
    QRadialGradient glow(r.center() - QPointF(r.width() * 0.18, r.height() * 0.18), r.width() * 0.7);
    // A disabled lamp always looks off, so ports the product does not have show nothing.
    if (lit_ && isEnabled()) {
        glow.setColorAt(0, QColor(0xd9, 0xff, 0xe0));
        glow.setColorAt(0.45, QColor(0x3f, 0xd8, 0x66));
        glow.setColorAt(1, QColor(0x1c, 0x8a, 0x3a));
    } else {
        glow.setColorAt(0, QColor(0x8a, 0x90, 0x8b));
        glow.setColorAt(1, QColor(0x3c, 0x41, 0x3d));
    }
    p.setPen(QPen(QColor(0x2a, 0x2a, 0x2a), 1));
    p.setBrush(glow);
    p.drawEllipse(r);
}

// ---------------------------------------------------------------------------

void SensorButton::setActive(bool active)
{
    if (active == active_)
        return;
    active_ = active;
    setAccessibleDescription(active ? QStringLiteral("aktiv") : QStringLiteral("nicht aktiv"));
    update();
}

// The input light sits at the left, the caption follows it.
constexpr int kLightLeft = 7;
// The light spans pixels 7 to 15 and the caption starts at 20.
constexpr int kLightSize = 8;
constexpr int kCaptionLeft = kLightLeft + kLightSize + 5;
constexpr int kCaptionRight = 8;

QSize SensorButton::sizeHint() const
{
    const QSize base = QPushButton::sizeHint();
    // The width comes from the caption and the light, and only the height from the standard push
    // button.
    return {kCaptionLeft + fontMetrics().horizontalAdvance(text()) + kCaptionRight, base.height()};
}

void SensorButton::mousePressEvent(QMouseEvent *event)
{
    // A right-click only toggles the latch. The button is not pressed, so pressed/released are not
    // emitted and the held state stays as it is.
    if (event->button() == Qt::RightButton) {
        emit latchToggled();
        event->accept();
        return;
    }
    QPushButton::mousePressEvent(event);
}

void SensorButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style draws only the button face. The light and the caption are painted beside each
    // other below.
    option.text.clear();
    p.drawControl(QStyle::CE_PushButton, option);

    p.setRenderHint(QPainter::Antialiasing);
    const QRectF light(kLightLeft, (height() - kLightSize) / 2.0, kLightSize, kLightSize);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    // The light shows active_, which the window takes from the unit's sensor byte, so a latched
    // sensor lights up while its button is up.
    p.setBrush(active_ ? QColor(0xff, 0x9f, 0x1a) : QColor(0xd2, 0xd2, 0xd2));
    p.drawEllipse(light);

    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(rect().adjusted(kCaptionLeft, 0, -kCaptionRight / 2, 0), Qt::AlignVCenter | Qt::AlignLeft,
               text());
}

// ---------------------------------------------------------------------------

VirtualUnitWindow::VirtualUnitWindow(VirtualUnit &unit, QWidget *parent)
    : QWidget(parent, Qt::Window), unit_(unit)
{
    setObjectName(QStringLiteral("VirtuelleZOR"));
    setWindowTitle(QStringLiteral("Virtuelle ZOR"));
    setWindowIcon(pictures::appIcon());
    setAccessibleName(QStringLiteral("Virtuelle ZOR"));
    // Appearing beside the start page must not take the keyboard from it.
    setAttribute(Qt::WA_ShowWithoutActivating);

    auto *root = new QVBoxLayout(this);
    // The window takes the size of its contents and cannot be resized.
    root->setSizeConstraint(QLayout::SetFixedSize);
    root->setContentsMargins(8, 8, 8, 8);
    root->setSpacing(8);

    // Digit and output lamps side by side.
    auto *top = new QHBoxLayout;
    top->setSpacing(6);
    root->addLayout(top);

    auto *digitBox = new QGroupBox(QStringLiteral("Anzeige (Port 2)"), this);
    setCaptionAndHint(digitBox, QStringLiteral("AnzeigeGruppe"), QString());
    digitBox->setAccessibleName(digitBox->title());
    auto *digitLayout = new QVBoxLayout(digitBox);
    digitLayout->setContentsMargins(8, 8, 8, 8);
    Anzeige = new SevenSegmentDisplay(digitBox);
    setCaptionAndHint(Anzeige, QStringLiteral("Anzeige"),
                      QStringLiteral("Siebensegmentanzeige der Einheit"));
    Anzeige->setAccessibleName(QStringLiteral("Anzeige"));
    digitLayout->addWidget(Anzeige, 0, Qt::AlignCenter);
    top->addWidget(digitBox);

    auto *outputBox = new QGroupBox(QStringLiteral("Ausgänge"), this);
    setCaptionAndHint(outputBox, QStringLiteral("AusgaengeGruppe"), QString());
    outputBox->setAccessibleName(outputBox->title());
    auto *outputLayout = new QVBoxLayout(outputBox);
    outputLayout->setContentsMargins(8, 8, 8, 8);
    auto *lampGrid = new QGridLayout;
    outputLayout->addStretch(1);
    lampGrid->setHorizontalSpacing(3);
    lampGrid->setVerticalSpacing(6);
    outputLayout->addLayout(lampGrid);
    // Row 0 holds the column numbers 1 to 8, and column 0 is left for the port captions.
    for (int i = 0; i < 8; ++i) {
        auto *number = new QLabel(QString::number(i + 1), outputBox);
        number->setAlignment(Qt::AlignCenter);
        number->setEnabled(false); // a quiet grey column header
        lampGrid->addWidget(number, 0, i + 1);
    }
    // The table pairs each caption with its lamp array, so one loop fills both Port1 and Port3.
    const struct
    {
        const char *caption;
        std::array<OutputLamp *, 8> *lamps;
    } banks[] = {{"Port 1", &Port1}, {"Port 3", &Port3}};
    for (int row = 0; row < 2; ++row) {
        const QString caption = QString::fromLatin1(banks[row].caption);
        auto *label = new QLabel(caption, outputBox);
        lampGrid->addWidget(label, row + 1, 0);
        for (int i = 0; i < 8; ++i) {
            auto *lamp = new OutputLamp(outputBox);
            // The space is removed from the caption, giving names such as "Port1Ausgang3".
            const QString name = QStringLiteral("%1Ausgang%2").arg(QString(caption).remove(u' ')).arg(i + 1);
            setCaptionAndHint(lamp, name, QStringLiteral("%1, Ausgang %2").arg(caption).arg(i + 1));
            lamp->setAccessibleName(QStringLiteral("%1 Ausgang %2").arg(caption).arg(i + 1));
            (*banks[row].lamps)[size_t(i)] = lamp;
            lampGrid->addWidget(lamp, row + 1, i + 1, Qt::AlignCenter);
        }
    }
    outputLayout->addStretch(1);
    Ausgabewert = new QLabel(outputBox);
    setCaptionAndHint(Ausgabewert, QStringLiteral("Ausgabewert"),
                      QStringLiteral("Zuletzt geschriebener Ausgabewert, Port 3 zuerst"));
    Ausgabewert->setAccessibleName(QStringLiteral("Ausgabewert"));
    Ausgabewert->setTextInteractionFlags(Qt::TextSelectableByMouse);
    outputLayout->addWidget(Ausgabewert);
    top->addWidget(outputBox, 1);

    // Sensors: two rows of four, each with its latch.
    auto *sensorBox = new QGroupBox(QStringLiteral("Sensoren (Port 0)"), this);
    setCaptionAndHint(sensorBox, QStringLiteral("SensorenGruppe"), QString());
    sensorBox->setAccessibleName(sensorBox->title());
    auto *sensorGrid = new QGridLayout(sensorBox);
    sensorGrid->setContentsMargins(8, 8, 8, 8);
    sensorGrid->setHorizontalSpacing(6);
    sensorGrid->setVerticalSpacing(2);
    for (int i = 0; i < 8; ++i) {
        const int n = i + 1;
        auto *button = new SensorButton(QStringLiteral("Sensor %1").arg(n), sensorBox);
        setCaptionAndHint(button, QStringLiteral("Sensor%1").arg(n),
                          QStringLiteral("Gedrückt halten: Sensor %1 aktiv; Rechtsklick: einrasten "
                                         "oder lösen")
                              .arg(n));
        button->setAccessibleDescription(QStringLiteral("nicht aktiv"));
        Sensor[size_t(i)] = button;

        auto *hold = new QCheckBox(QStringLiteral("halten"), sensorBox);
        setCaptionAndHint(hold, QStringLiteral("Halten%1").arg(n),
                          QStringLiteral("Sensor %1 bleibt aktiv, bis der Haken entfernt wird").arg(n));
        hold->setAccessibleName(QStringLiteral("Sensor %1 halten").arg(n));
        Halten[size_t(i)] = hold;

        // Sensors 1 to 4 use rows 0 and 1, and 5 to 8 use rows 2 and 3, with each check box under
        // its button; sensor 6 (i = 5) goes to row 2, column 1.
        const int row = i / 4 * 2, column = i % 4;
        sensorGrid->addWidget(button, row, column);
        sensorGrid->addWidget(hold, row + 1, column, Qt::AlignHCenter);
        if (row == 0)
            sensorGrid->setRowMinimumHeight(2, 8);

        // n counts from 1. Pressing and releasing change held_, while the right-click and the
        // check box change latched_.
        connect(button, &QPushButton::pressed, this, [this, n] { pressSensor(n); });
        connect(button, &QPushButton::released, this, [this, n] { releaseSensor(n); });
        connect(button, &SensorButton::latchToggled, this, [this, n] { toggleSensorLatch(n); });
        connect(hold, &QCheckBox::toggled, this, [this, n](bool on) { setSensorLatched(n, on); });
    }
    root->addWidget(sensorBox);

    // The device: plug switch, product, serial number.
    auto *deviceBox = new QGroupBox(QStringLiteral("Gerät"), this);
    setCaptionAndHint(deviceBox, QStringLiteral("GeraetGruppe"), QString());
    deviceBox->setAccessibleName(deviceBox->title());
    auto *deviceLayout = new QGridLayout(deviceBox);
    deviceLayout->setContentsMargins(8, 8, 8, 8);
    deviceLayout->setHorizontalSpacing(8);
    Angeschlossen = new QCheckBox(QStringLiteral("Angeschlossen"), deviceBox);
    setCaptionAndHint(Angeschlossen, QStringLiteral("Angeschlossen"),
                      QStringLiteral("Die Einheit an- oder abstecken"));
    deviceLayout->addWidget(Angeschlossen, 0, 0, 1, 2);
    auto *productLabel = new QLabel(QStringLiteral("Produkt"), deviceBox);
    deviceLayout->addWidget(productLabel, 1, 0);
    Produkt = new QComboBox(deviceBox);
    Produkt->addItem(QStringLiteral("IO-Warrior 40"), int(kProductIoWarrior40));
    Produkt->addItem(QStringLiteral("IO-Warrior 24"), int(kProductIoWarrior24));
    // The third entry stands for any other id. showState stores that id in its data and writes its
    // text.
    Produkt->addItem(QString(), int(kOtherProduct));
    setCaptionAndHint(Produkt, QStringLiteral("Produkt"),
                      QStringLiteral("Produktkennung, die die Einheit meldet"));
    Produkt->setAccessibleName(QStringLiteral("Produkt"));
    productLabel->setBuddy(Produkt);
    deviceLayout->addWidget(Produkt, 1, 1);
    Seriennummer = new QLabel(deviceBox);
    setCaptionAndHint(Seriennummer, QStringLiteral("Seriennummer"),
                      QStringLiteral("Seriennummer der Einheit"));
    Seriennummer->setAccessibleName(QStringLiteral("Seriennummer"));
    Seriennummer->setTextInteractionFlags(Qt::TextSelectableByMouse);
    deviceLayout->addWidget(Seriennummer, 0, 2, Qt::AlignRight);
    Hinweis = new QLabel(deviceBox);
    setCaptionAndHint(Hinweis, QStringLiteral("Hinweis"),
                      QStringLiteral("Was von den Reports bei der Einheit ankommt"));
    Hinweis->setAccessibleName(QStringLiteral("Hinweis"));
    Hinweis->setEnabled(false);
    deviceLayout->addWidget(Hinweis, 1, 2, Qt::AlignRight);
    deviceLayout->setColumnStretch(2, 1);
    root->addWidget(deviceBox);

    // The unit's stateChanged then runs showState, which sets the box again while blocked.
    connect(Angeschlossen, &QCheckBox::toggled, this, &VirtualUnitWindow::setPlugged);
    // activated fires only on a user choice, not on the setCurrentIndex in showState, so
    // refreshing never writes the product back.
    connect(Produkt, qOverload<int>(&QComboBox::activated), this, &VirtualUnitWindow::selectProduct);
    connect(&unit_, &VirtualUnit::outputChanged, this, &VirtualUnitWindow::showOutput);
    connect(&unit_, &VirtualUnit::stateChanged, this, &VirtualUnitWindow::showState);

    // Start from whatever the unit holds now.
    Ausgabewert->setText(QStringLiteral("Ausgabewert ffffffff"));
    // Both views are filled once here, because the signals report only later changes.
    showOutput(unit_.outputValue());
    showState();
}

void VirtualUnitWindow::showBesides(QWidget *other)
{
    // The size is fixed before the window is placed, so the position below uses its real
    // dimensions.
    adjustSize();
    if (other) {
        const QRect beside = other->frameGeometry();
        const QScreen *screen = other->screen();
        // Without a screen, the other window's own rectangle serves as the room.
        const QRect room = screen ? screen->availableGeometry() : beside;
        const QSize own = frameGeometry().size();
        constexpr int gap = 12;
        const int rightRoom = room.right() - beside.right() - gap;
        const int leftRoom = beside.left() - room.left() - gap;
        // The right side is used when the window fits there or has at least as much room as the
        // left. With 100 pixels free on the right and 800 on the left, it goes left.
        int x = rightRoom >= own.width() || rightRoom >= leftRoom ? beside.right() + 1 + gap
                                                                  : beside.left() - gap - own.width();
        // The window is clamped into the available area. Tops are aligned unless the bottom would
        // leave the screen.
        x = std::max(room.left(), std::min(x, room.right() + 1 - own.width()));
        const int y = std::max(room.top(), std::min(beside.top(), room.bottom() + 1 - own.height()));
        move(x, y);
    }
    show();
}

void VirtualUnitWindow::pressSensor(int n)
{
    // Sensor n is bit n − 1, so sensor 1 is bit 0.
    held_ |= std::uint8_t(1u << (n - 1));
    applySensors();
}

void VirtualUnitWindow::releaseSensor(int n)
{
    held_ &= std::uint8_t(~(1u << (n - 1)));
    applySensors();
}

void VirtualUnitWindow::setSensorLatched(int n, bool latched)
{
    const std::uint8_t bit = std::uint8_t(1u << (n - 1));
    latched_ = latched ? std::uint8_t(latched_ | bit) : std::uint8_t(latched_ & ~bit);
    applySensors();
}

void VirtualUnitWindow::toggleSensorLatch(int n)
{
    // The check box is not touched here. showState sets it, with its signals blocked.
    setSensorLatched(n, !(latched_ & (1u << (n - 1))));
}

void VirtualUnitWindow::setPlugged(bool plugged)
{
    unit_.setPlugged(plugged);
}

void VirtualUnitWindow::selectProduct(int index)
{
    // Index -1 or any index past the list is ignored.
    if (index < 0 || index >= Produkt->count())
        return;
    // For the third entry this sends whatever id showState stored there last.
    unit_.setProduct(std::uint16_t(Produkt->itemData(index).toInt()));
}

void VirtualUnitWindow::applySensors()
{
    // Port 0 is active low: a held or latched sensor clears its bit.
    unit_.setSensorByte(std::uint8_t(~(held_ | latched_)));
    // setSensorByte emits nothing when the byte stays the same, for example when a held sensor is
    // also latched. showState is called here so the check boxes are still refreshed.
    showState();
}

void VirtualUnitWindow::hideEvent(QHideEvent *event)
{
    // No mouse can hold a sensor of a window that is gone.
    if (held_) {
        // Only held sensors are released. Latched ones stay active while the window is hidden.
        held_ = 0;
        applySensors();
    }
    QWidget::hideEvent(event);
}

void VirtualUnitWindow::showOutput(std::uint32_t value)
{
    Anzeige->setCode(port(value, 2));
    for (int i = 0; i < 8; ++i) {
        // A lamp is lit when its bit is 0: a port-1 byte of 0xfe lights only lamp 1.
        Port1[size_t(i)]->setLit(!(port(value, 1) & (1u << i)));
        Port3[size_t(i)]->setLit(!(port(value, 3) & (1u << i)));
    }
    // The value is written as eight lowercase hex digits, with port 3 in the top byte.
    Ausgabewert->setText(QStringLiteral("Ausgabewert %1").arg(value, 8, 16, QLatin1Char('0')));
}

void VirtualUnitWindow::showState()
{
    const bool plugged = unit_.isPlugged();
    {
        // Blocked so that setChecked does not call setPlugged again through toggled.
        const QSignalBlocker blocker(Angeschlossen);
        Angeschlossen->setChecked(plugged);
    }

    const std::uint16_t product = unit_.product();
    {
        const QSignalBlocker blocker(Produkt);
        // Any id other than the two known ones selects the third entry and is stored in it, so
        // choosing that entry later sends it again; 0x1234 shows as "Andere (1234)".
        int index = 2;
        if (product == kProductIoWarrior40)
            index = 0;
        else if (product == kProductIoWarrior24)
            index = 1;
        else
            Produkt->setItemData(2, int(product));
        // While a known product is current, the third entry keeps the last other id, which at
        // first is kOtherProduct.
        const QString otherText = QStringLiteral("Andere (%1)")
                                      .arg(QString::number(Produkt->itemData(2).toInt(), 16)
                                               .rightJustified(4, QLatin1Char('0'))
                                               .toUpper());
        if (Produkt->itemText(2) != otherText)
            Produkt->setItemText(2, otherText);
        Produkt->setCurrentIndex(index);
    }

    Seriennummer->setText(QStringLiteral("Seriennummer %1").arg(unit_.serial()));
    Seriennummer->setEnabled(plugged);

    // An IO-Warrior 24 has no ports 2 and 3; another product gets nothing.
    const bool fullUnit = product != kProductIoWarrior24;
    Anzeige->setEnabled(plugged && fullUnit);
    for (OutputLamp *lamp : Port3)
        lamp->setEnabled(plugged && fullUnit);
    for (OutputLamp *lamp : Port1)
        lamp->setEnabled(plugged);
    QString hint;
    if (!plugged)
        hint = QStringLiteral("nicht angeschlossen");
    else if (product == kProductIoWarrior24)
        hint = QStringLiteral("nur Port 0 und 1");
    else if (product != kProductIoWarrior40)
        hint = QStringLiteral("Produkt unbekannt");
    Hinweis->setText(hint);

    // The sensors follow the unit's input byte, which may also be set from
    // outside the window: what is active there and not held here stays latched.
    const std::uint8_t active = std::uint8_t(~unit_.sensorByte());
    // Held bits are kept only where still active, and every other active bit counts as latched. If
    // sensor 1 is held and the trace sends "sensors fb", held_ becomes 0 and latched_ 0x04.
    if (active != (held_ | latched_)) {
        held_ &= active;
        latched_ = std::uint8_t(active & ~held_);
    }
    for (int i = 0; i < 8; ++i) {
        Sensor[size_t(i)]->setActive(active & (1u << i));
        // Blocked so that setChecked does not call setSensorLatched through toggled.
        const QSignalBlocker blocker(Halten[size_t(i)]);
        Halten[size_t(i)]->setChecked(latched_ & (1u << i));
    }
}

} // namespace unit
