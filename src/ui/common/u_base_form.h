// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QPoint>
#include <QPointer>

class QLabel;

namespace quillmap {

class TWindowScaler;

class TBorderLine;
class TPictureButton;

// Modal results the windows close with.
inline constexpr int ModalResultNone = 0;
inline constexpr int ModalResultOk = 1;
inline constexpr int ModalResultCancel = 2;
inline constexpr int ModalResultYes = 6;
inline constexpr int ModalResultNo = 7;

enum class TFormPosition { MainFormCenter, ScreenCenter };

// The frameless window every secondary window derives from: dark background, a title line with
// a close button at the top right, and a border line along each side. Dragging the title line
// moves the window.
class TBaseForm : public QDialog {
    Q_OBJECT

public:
    static constexpr int TitleLineTop = 2;
    static constexpr int CloseButtonSize = 32;
    static constexpr int TitleFontPixels = 16;

    explicit TBaseForm(QWidget* parent = nullptr);
    ~TBaseForm() override;

    TFormPosition Position() const { return FPosition; }
    void SetPosition(TFormPosition position) { FPosition = position; }
    void CentreWindow();

    QString Title() const;
    void SetTitle(const QString& title);

    // Esc and closing through the window system answer Cancel.
    void reject() override;

    TPictureButton* btnClose = nullptr;
    QLabel* lblTitle = nullptr;
    TBorderLine* lineBorderTop = nullptr;
    TBorderLine* lineBorderBottom = nullptr;
    TBorderLine* lineBorderLeft = nullptr;
    TBorderLine* lineBorderRight = nullptr;

protected:
    // Keeps the title between the close button's width on both sides and the frame on the edges.
    virtual void FormResize();
    // The window's size in the design coordinates its controls are placed in, whatever scale
    // the window is shown at.
    QSize LayoutSize() const;
    // Gets every key the focused control leaves; accept the event to consume it.
    virtual void FormKeyDown(QKeyEvent* event);
    void btnCloseClick();

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool InTitleLine(const QPoint& position) const;

    TFormPosition FPosition = TFormPosition::MainFormCenter;
    QPoint FDragOffset;
    bool FDragging = false;
    bool FPlaced = false;
    TWindowScaler* FScaler = nullptr;
};

} // namespace quillmap
