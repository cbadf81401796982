// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QVector>
#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;

namespace quillmap {

class TColourRing;
class TColourSwatch;

// One colour panel of the Lighting tab: a colour ring, the active colour preview, R/G/B and hex
// edits, ten pre-mixed and six custom swatches. The effect panel and the base panel are two
// instances; what differs (names, numbering, the order of the pre-mixed swatches) is data.
class TColourPanel : public QWidget {
    Q_OBJECT
public:
    // Base = false: the effect panel (custom swatches 1..6); true: the base panel (7..12).
    TColourPanel(bool base, QWidget* parent = nullptr);

    bool IsBase() const { return FBase; }
    // The colour the panel shows (that of its preview).
    int Colour() const;
    // Shows a colour in the ring, the preview and the four edits without reporting it back.
    void ShowColour(int colour);
    bool RingGuard() const { return FRingGuard; }

    // The pre-mixed swatch at its place (0..9, rows left to right) and its number (1..20).
    TColourSwatch* PreMixedSwatch(int place) const { return FPreMixed[place]; }
    int PreMixedNumber(int place) const;
    // Custom swatch by its number within the panel (0..5); global numbers add FirstCustom().
    TColourSwatch* CustomSwatch(int index) const { return FCustom[index]; }
    int FirstCustom() const { return FBase ? 7 : 1; }

    // Event handlers of the controls, callable by tests.
    void ringPickerChange();
    bool rgbKeyDown(QLineEdit* sender, int key);
    void rgbKeyUp(QLineEdit* sender, int key);
    void rgbExit(QLineEdit* sender);
    bool eHTMLKeyDown(QLineEdit* sender, int key);
    void eHTMLExit(QLineEdit* sender);
    void colorPreMixedClick(int place);
    void custColorClick(int index);
    // Applies the three decimal edits: clamps them, writes them back and chooses the colour.
    void ApplyRgb();
    // Applies what the user typed into an edit and has not applied yet; nothing when nothing was typed.
    void CommitPendingEdit();
    // Puts the panel's colour back into the edits, forgetting what was typed.
    void DropPendingEdit();
    // Applies what was typed and takes the focus out of the four edits (Enter, a click beside
    // them), so that the keys are the window's again: Ctrl+Z undoes, a key pressed remaps.
    void LeaveFields();
    // The edit holding typed text not applied yet, if any.
    QLineEdit* PendingEdit() const { return FPending; }

    TColourRing* ringPicker = nullptr;
    TColourSwatch* colorPreview = nullptr;
    QLineEdit* eRed = nullptr;
    QLineEdit* eGreen = nullptr;
    QLineEdit* eBlue = nullptr;
    QLineEdit* eHTML = nullptr;
    QMenu* pmColorPreview = nullptr;
    QAction* miAddCustColor = nullptr;

signals:
    // The user chose a colour in this panel.
    void ColourChosen(int colour);
    // "Add to custom colors" with the colour it adds.
    void AddCustomColour(int colour);
    // A colour was dropped on custom swatch index (0..5) of this panel.
    void CustomDropped(int index, int colour);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* MakeEdit(const QString& name, const QString& accessibleName, int maxLength,
                        const QString& hint);
    void WriteEdits(int colour);

    bool FBase;
    bool FRingGuard = false;
    QVector<TColourSwatch*> FPreMixed;
    QVector<TColourSwatch*> FCustom;
    QVector<QLineEdit*> FCycle;
    QLineEdit* FPending = nullptr;
};

// Reads a colour typed as hex: a leading "#" is dropped; six characters give the colour, with
// white when a pair is not hexadecimal; any other length gives NoColour.
int ColourFromHexText(const QString& text);
// A decimal edit's value: its text as an integer (0 when it is none) clamped to 0..255.
int ClampedComponent(const QString& text);

} // namespace quillmap
