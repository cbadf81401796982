#include "ui/main/u_form_main.h"

#include "formats/u_base_key_service.h"
#include "session/u_const.h"
#include "session/u_file_service.h"
#include "session/u_messages.h"
#include "ui/widgets/u_window_button.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>
#include <QTimer>

namespace quillmap {

namespace {

constexpr int FormWidth = 1550;
constexpr int FormHeight = 850;
constexpr int TitleBarHeight = 40;

QLabel* MakeStatusLabel(const QString& text, const QString& colour, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAccessibleName(text);
    label->setStyleSheet(QStringLiteral("color: %1; font-family: Tahoma; font-size: 13px;").arg(colour));
    label->hide();
    return label;
}

// Our logo: a key cap with a quill stroke across it, then the program's name.
class TLogo : public QWidget {
public:
    explicit TLogo(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(190, TitleBarHeight);
        setAccessibleName(QStringLiteral("Quillmap App"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF cap(14, 9, 22, 22);
        p.setPen(QPen(QColor(ColourHighlight), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(cap, 5, 5);
        QPainterPath quill;
        quill.moveTo(19, 27);
        quill.cubicTo(22, 18, 28, 13, 34, 11);
        quill.cubicTo(30, 17, 26, 22, 19, 27);
        p.setBrush(QColor(ColourText));
        p.setPen(Qt::NoPen);
        p.drawPath(quill);
        QFont font(QStringLiteral("Tahoma"));
        font.setPixelSize(15);
        font.setBold(true);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 2);
        p.setFont(font);
        p.setPen(QColor(ColourText));
        p.drawText(QRectF(46, 0, width() - 46, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("QUILLMAP"));
    }
};

} // namespace

TFormMain::TFormMain(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    setWindowTitle(QStringLiteral("Quillmap App-Marlowind"));
    setAccessibleName(QStringLiteral("Quillmap App"));
    resize(FormWidth, FormHeight);

    BuildTitleBar();
    if (DebugMode) {
        lblDebugMode->show();
        TraceMessage(QStringLiteral("Main form loading"));
    }

    FKeyService = std::make_unique<TBaseKeyService>();
    FFileService = std::make_unique<TFileService>();

    lblMacroInfo = new QLabel(this);
    lblMacroInfo->setObjectName(QStringLiteral("lblMacroInfo"));
    lblMacroInfo->setStyleSheet(
        QStringLiteral("color: %1; font-family: Tahoma; font-size: 13px;").arg(ColourText));
    lblMacroInfo->setToolTip(
        QStringLiteral("Each layout can store %1 total macro characters and up to %2 macros")
            .arg(LayoutMacroUnitLimit)
            .arg(MacroCountLimit));
    lblMacroInfo->setAccessibleName(lblMacroInfo->toolTip());
    lblMacroInfo->setGeometry(24, FormHeight - 60, 400, 24);

    CheckVDriveTmr = new QTimer(this);
    CheckVDriveTmr->setInterval(CheckVDriveIntervalMs);
    connect(CheckVDriveTmr, &QTimer::timeout, this, &TFormMain::CheckVDriveTmrTimer);

    StartSession();
}

TFormMain::~TFormMain() = default;

void TFormMain::BuildTitleBar()
{
    pnlTop = new QWidget(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlTop->setGeometry(0, 0, FormWidth, TitleBarHeight);
    pnlTop->installEventFilter(this);

    auto* row = new QHBoxLayout(pnlTop);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(18);
    row->addWidget(new TLogo(pnlTop));
    row->addStretch(1);

    lblDebugMode = MakeStatusLabel(QStringLiteral("DEBUG MODE"), QStringLiteral("#E0A030"), pnlTop);
    lblVDriveOk =
        MakeStatusLabel(QStringLiteral("v-Drive Connected"), QString::fromLatin1(ColourHighlight), pnlTop);
    lblVDriveError =
        MakeStatusLabel(QStringLiteral("v-Drive Not Connected"), QStringLiteral("#E05A4A"), pnlTop);
    lblDemoMode = MakeStatusLabel(QStringLiteral("Demo Mode"), QStringLiteral("#E0A030"), pnlTop);
    lblDebugMode->setObjectName(QStringLiteral("lblDebugMode"));
    lblVDriveOk->setObjectName(QStringLiteral("lblVDriveOk"));
    lblVDriveError->setObjectName(QStringLiteral("lblVDriveError"));
    lblDemoMode->setObjectName(QStringLiteral("lblDemoMode"));
    for (QLabel* label : {lblDebugMode, lblVDriveOk, lblVDriveError, lblDemoMode})
        row->addWidget(label);
    row->addSpacing(24);

    btnMinimize = new TWindowButton(TWindowButton::TGlyph::Minimize, pnlTop);
    btnMaximize = new TWindowButton(TWindowButton::TGlyph::Maximize, pnlTop);
    btnClose = new TWindowButton(TWindowButton::TGlyph::Close, pnlTop);
    btnMinimize->setObjectName(QStringLiteral("btnMinimize"));
    btnMaximize->setObjectName(QStringLiteral("btnMaximize"));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnMinimize->setToolTip(QStringLiteral("Minimize"));
    btnClose->setToolTip(QStringLiteral("Close"));
    for (TWindowButton* button : {btnMinimize, btnMaximize, btnClose}) {
        button->setFixedSize(46, TitleBarHeight);
        button->setAccessibleName(button->toolTip());
    }
    row->setSpacing(0);
    row->addWidget(btnMinimize);
    row->addWidget(btnMaximize);
    row->addWidget(btnClose);
    RefreshMaximizeButton();
    connect(btnMinimize, &TWindowButton::clicked, this, &TFormMain::btnMinimizeClick);
    connect(btnMaximize, &TWindowButton::clicked, this, &TFormMain::btnMaximizeClick);
    connect(btnClose, &TWindowButton::clicked, this, &TFormMain::btnCloseClick);
}

void TFormMain::paintEvent(QPaintEvent*)
{
    // The background picture: a quiet dark gradient with a faint highlight line under the title bar.
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0.0, QColor(0x1F, 0x1F, 0x1F));
    gradient.setColorAt(1.0, QColor(ColourBackground));
    painter.fillRect(rect(), gradient);
    painter.fillRect(QRect(0, 0, width(), TitleBarHeight), QColor(0x14, 0x14, 0x14));
    painter.fillRect(QRect(0, TitleBarHeight, width(), 1), QColor(ColourDimmed));
    painter.setPen(QColor(ColourBorder));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    // The start-up benchmark measures the time to this first paint.
    static const bool exitAfterPaint = qEnvironmentVariable("QUILLMAP_EXIT_AFTER_PAINT") == u"1";
    if (exitAfterPaint)
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pnlTop) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton)
                TopMouseDown(mouse->globalPosition().toPoint());
        } else if (event->type() == QEvent::MouseMove) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->buttons() & Qt::LeftButton)
                TopMouseMove(mouse->globalPosition().toPoint());
        } else if (event->type() == QEvent::MouseButtonRelease) {
            FDragging = false;
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            btnMaximizeClick();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFormMain::TopMouseDown(const QPoint& globalPos)
{
    FDragging = true;
    FDragStart = globalPos;
    FWindowStart = pos();
}

void TFormMain::TopMouseMove(const QPoint& globalPos)
{
    if (FDragging && !Maximized)
        move(FWindowStart + globalPos - FDragStart);
}

void TFormMain::btnMinimizeClick()
{
    showMinimized();
}

void TFormMain::btnMaximizeClick()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, FormWidth, FormHeight);
    setUpdatesEnabled(false);
    if (Maximized) {
        Maximized = false;
        setGeometry(
            QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, QSize(FormWidth, FormHeight), area));
    } else {
        Maximized = true;
        setGeometry(area);
    }
    pnlTop->setGeometry(0, 0, width(), TitleBarHeight);
    setUpdatesEnabled(true);
    RefreshMaximizeButton();
}

void TFormMain::RefreshMaximizeButton()
{
    btnMaximize->SetGlyph(Maximized ? TWindowButton::TGlyph::Restore : TWindowButton::TGlyph::Maximize);
    btnMaximize->setToolTip(Maximized ? QStringLiteral("Restore window") : QStringLiteral("Maximize"));
    btnMaximize->setAccessibleName(btnMaximize->toolTip());
}

void TFormMain::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange)
        RefreshMaximizeButton();
    QWidget::changeEvent(event);
}

void TFormMain::btnCloseClick()
{
    close();
}

void TFormMain::closeEvent(QCloseEvent* event)
{
    bool accept = true;
    FormClose(accept);
    if (accept)
        event->accept();
    else
        event->ignore();
}

void TFormMain::SetChanged(bool layout, bool lighting)
{
    LayoutChanged = layout;
    LightingChanged = lighting;
}

} // namespace quillmap
