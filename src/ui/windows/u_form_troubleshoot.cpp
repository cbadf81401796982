// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/u_form_troubleshoot.h"

#include "session/u_web_addresses.h"
#include "ui/common/u_services.h"
#include "ui/common/u_window_parts.h"
#include "ui/widgets/u_picture_button.h"
#include "ui/widgets/u_ui_colours.h"
#include "ui/widgets/u_window_scale.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QTextLayout>
#include <QtMath>

#include <memory>

namespace quillmap {

namespace {

// Runs the window that asks the user to connect the keyboard's v-Drive and reports how they chose
// to go on. ShowTroubleshoot runs a new window and then reads Outcome, which goes by two flags
// that the Scan and Demo buttons set as they close it; closing it otherwise leaves both unset. The
// tips button opens a web page and keeps the window open. FormResize places the buttons and the
// message and then calls PlaceKeyPicture, which lays the text out once more to find the blanks the
// key's picture covers.
constexpr int MessageFontPixels = 19;
constexpr int ButtonFontPixels = 16;
constexpr int MessageLeft = 20;
constexpr int MessageTop = 36;
// The blanks in the message that the picture of the Quillmap key fills.
constexpr char KeyGap[] = "      + F8";
// The number of blanks at the start of KeyGap. It, KeyGap and the text in InitMessage must change
// together, or the picture lands beside its gap.
constexpr int KeyGapLength = 6;
// Where the picture goes when the gap cannot be found in the laid-out text.
constexpr QPoint KeyPictureFallback(256, 64);

} // namespace

int ShowTroubleshoot(TServices& services, QWidget* parent, const QString& title)
{
    // A fresh window every time: nothing of an earlier opening survives.
    auto window = std::make_unique<TFormTroubleshoot>(services, parent);
    window->SetTitle(title);
    services.RunWindow(*window);
    // Read while the window still exists: the flags behind it are members of the window.
    return window->Outcome();
}

QString TFormTroubleshoot::InitMessage()
{
    return QStringLiteral(
        "Before launching the Quillmap App it is necessary to connect the keyboard\u2019s v-Drive "
        "to your PC by using the onboard shortcut      + F8. Please connect the v-Drive and then "
        "click the \u201CScan for v-Drive\u201D button below.");
}

TFormTroubleshoot::TFormTroubleshoot(TServices& services, QWidget* parent)
    : TBaseForm(parent)
    , FServices(services)
{
    setObjectName(QStringLiteral("FormTroubleshoot"));
    // The main window is not on the screen yet when this window opens.
    SetPosition(TFormPosition::ScreenCenter);
    resize(DesignWidth, DesignHeight);
    SetTitle(QString::fromLatin1(KeyboardNotDetectedTitle));

    QFont messageFont(QStringLiteral("Tahoma"));
    messageFont.setPixelSize(MessageFontPixels);
    lblInitMessage = new QLabel(InitMessage(), this);
    lblInitMessage->setObjectName(QStringLiteral("lblInitMessage"));
    lblInitMessage->setFont(messageFont);
    // Keeps the run of blanks as written; rich text would draw it as a single blank and leave no
    // room for the picture.
    lblInitMessage->setTextFormat(Qt::PlainText);
    lblInitMessage->setWordWrap(true);
    // PlaceKeyPicture repeats this alignment and the word wrap by hand, so a change here has to be
    // made there too.
    lblInitMessage->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblInitMessage->setAccessibleName(InitMessage());

    imgQuillmapKey = new QLabel(this);
    imgQuillmapKey->setObjectName(QStringLiteral("imgQuillmapKey"));
    imgQuillmapKey->setPixmap(SvgPixmap(QStringLiteral(":/quillmap_key.svg"),
                                        QSize(KeyPictureSize, KeyPictureSize), devicePixelRatioF()));
    imgQuillmapKey->setAccessibleName(QStringLiteral("Quillmap key"));
    imgQuillmapKey->resize(KeyPictureSize, KeyPictureSize);

    btnScan = MakeButton(QStringLiteral("Scan for v-Drive"), QStringLiteral("btnScan"));
    btnTroubleshootingTips =
        MakeButton(QStringLiteral("Troubleshooting Tips"), QStringLiteral("btnTroubleshootingTips"));
    btnDemoMode = MakeButton(QStringLiteral("Launch in Demo Mode"), QStringLiteral("btnDemoMode"));
    ShareCaptionFont({btnScan, btnTroubleshootingTips, btnDemoMode});
    connect(btnScan, &TPictureButton::clicked, this, &TFormTroubleshoot::btnScanClick);
    connect(btnTroubleshootingTips, &TPictureButton::clicked, this,
            &TFormTroubleshoot::btnTroubleshootingTipsClick);
    connect(btnDemoMode, &TPictureButton::clicked, this, &TFormTroubleshoot::btnDemoModeClick);

    // The controls are complete only now; the resize() above came too early to place them.
    FormResize();
}

TFormTroubleshoot::~TFormTroubleshoot() = default;

TPictureButton* TFormTroubleshoot::MakeButton(const QString& caption, const QString& name)
{
    return MakeDialogButton(caption, name, ButtonWidth, ButtonHeight, ButtonFontPixels, this);
}

int TFormTroubleshoot::Outcome() const
{
    if (scanChosen)
        return TroubleshootScan;
    if (demoChosen)
        return TroubleshootDemo;
    return TroubleshootGaveUp;
}

void TFormTroubleshoot::FormResize()
{
    TBaseForm::FormResize();
    // The label stands for all the controls. The buttons are made after it, so nothing between its
    // creation and theirs may lead to this method.
    if (lblInitMessage == nullptr)
        return;
    const QSize size = LayoutSize();
    const int buttonTop = size.height() - ButtonGap - ButtonHeight;
    const QList<TPictureButton*> buttons = {btnScan, btnTroubleshootingTips, btnDemoMode};
    const int n = static_cast<int>(buttons.size());
    // Counts from the right edge: the last button moves in by one width and one gap, the first by
    // three of each, so the row stays right-aligned at any window width.
    for (int i = 0; i < n; ++i)
        buttons[i]->move(size.width() - (n - i) * (ButtonWidth + ButtonGap), buttonTop);
    lblInitMessage->setGeometry(MessageLeft, MessageTop, size.width() - 2 * MessageLeft,
                                buttonTop - MessageTop - 4);
    // Must follow setGeometry(), since it measures the label's new area.
    PlaceKeyPicture();
}

void TFormTroubleshoot::PlaceKeyPicture()
{
    // The picture sits on the blanks left for it in the message; find them in the text as the
    // label lays it out (word-wrapped, vertically centred), so that any font puts it right.
    const QString text = lblInitMessage->text();
    const int gap = static_cast<int>(text.indexOf(QLatin1String(KeyGap)));
    const QRect area = lblInitMessage->contentsRect();
    QPoint place = KeyPictureFallback;
    if (gap >= 0 && area.width() > 0) {
        QTextLayout layout(text, lblInitMessage->font());
        QTextOption option(Qt::AlignLeft);
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        const QFontMetricsF metrics(lblInitMessage->font());
        qreal textHeight = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(area.width());
            textHeight = qCeil(textHeight + metrics.leading());
            line.setPosition(QPointF(0, textHeight));
            textHeight += line.height();
        }
        layout.endLayout();
        const QTextLine line = layout.lineForTextPosition(gap);
        // All the blanks must lie on one line. If a line ends at character 110 and the gap starts
        // at 106, its end at 112 is past it, and the fallback place stays.
        if (line.isValid() && gap + KeyGapLength <= line.textStart() + line.textLength()) {
            // The label centres its text vertically: 92 pixels of text in an area 200 high begin
            // 54 below its top.
            const qreal top = area.top() + (area.height() - textHeight) / 2;
            // The middle between both ends of the gap, so the width of a blank in the font does
            // not matter: ends at 100 and 130 give 115.
            const qreal centreX = (line.cursorToX(gap) + line.cursorToX(gap + KeyGapLength)) / 2;
            const qreal centreY = top + line.y() + line.height() / 2;
            // Found in the label's actual layout, taken back to the window's design coordinates.
            const int side = ScaledPixels(this, KeyPictureSize);
            const QPoint actual = lblInitMessage->mapTo(
                this, QPoint(qRound(centreX - side / 2.0), qRound(centreY - side / 2.0)));
            place = ToDesign(this, QRect(actual, QSize(side, side))).topLeft();
        }
    }
    imgQuillmapKey->move(place);
    // The picture overlaps the message label, its sibling, and has to stay in front of it.
    imgQuillmapKey->raise();
}

void TFormTroubleshoot::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        // Sets neither flag, so Outcome reports that the user gave up.
        done(ModalResultCancel);
    }
}

void TFormTroubleshoot::btnScanClick()
{
    // Scan and Demo both close with ModalResultOk; only the flags tell them apart.
    scanChosen = true;
    done(ModalResultOk);
}

// Neither closes the window nor sets a flag, so the user can read the page and then still scan or
// start the demo.
void TFormTroubleshoot::btnTroubleshootingTipsClick()
{
    FServices.OpenWebPage(SupportPageUrl());
}

void TFormTroubleshoot::btnDemoModeClick()
{
    demoChosen = true;
    done(ModalResultOk);
}

} // namespace quillmap
