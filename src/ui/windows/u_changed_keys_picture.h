// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSet>
#include <QWidget>

namespace quillmap {

// A small picture of the keyboard's 95 keys, with the keys a difference names outlined: in the
// highlight colour for the top layer, in amber for the Fn layer.
class TChangedKeysPicture : public QWidget {
    Q_OBJECT
public:
    explicit TChangedKeysPicture(QWidget* parent = nullptr);

    // Key positions (as the main window's key boxes number them) changed on each layer.
    void SetChangedKeys(const QSet<int>& top, const QSet<int>& fn);
    QSet<int> ChangedTopKeys() const { return FTop; }
    QSet<int> ChangedFnKeys() const { return FFn; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSet<int> FTop;
    QSet<int> FFn;
};

} // namespace quillmap
