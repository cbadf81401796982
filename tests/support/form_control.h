// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Finds the main window's controls by their object names, as any outside code must.
#include "model/u_key_box_layout.h"
#include "ui/widgets/u_label_box.h"

#include <QTest>
#include <QVector>
#include <QWidget>

namespace quillmap::testing {

template <class T = QWidget> T* Control(const QObject& window, const char* name)
{
    T* found = window.findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("the window has no %s named %s", T::staticMetaObject.className(), name);
    return found;
}

// The 95 key boxes in position order.
inline QVector<TLabelBox*> KeyBoxesOf(const QObject& window)
{
    QVector<TLabelBox*> boxes;
    for (const TKeyBoxPlace& place : KeyBoxPlaces())
        boxes << Control<TLabelBox>(window, place.Name);
    return boxes;
}

} // namespace quillmap::testing
