// SPDX-License-Identifier: GPL-3.0-or-later
// Layout file reader and writer: no crash on any bytes, and writing settles after one extra pass.
#include "formats/u_base_key_service.h"
#include "formats/u_keyboard_layout.h"
#include "keyboard_layout_pick.h"
#include "session/u_file_service.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

using namespace quillmap;

namespace {

// Builds one service on the first call and hands the same one to every later input, so the
// catalogue and default layers load once per process. State a run leaves in it is still there when
// the next begins. It is never deleted.
TBaseKeyService& Service()
{
    static TBaseKeyService* service = [] {
        auto* created = new TBaseKeyService;
        created->LoadKeyCatalogue();
        created->LoadDefaultLayers(0);
        return created;
    }();
    return *service;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TBaseKeyService& service = Service();
    const QString layoutId = fuzz::TakeKeyboardLayoutId(data, size);
    service.SetKeyboardLayout(KeyboardLayoutForId(layoutId));

    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TParseReport report;
    // Parity picks the path: a size of 5 parses with a report, 4 with a null one.
    service.ParseLayout(TFileService::SplitLines(bytes), size % 2 ? &report : nullptr);
    const QStringList w1 = service.BuildLayoutLines();
    service.ParseLayout(w1);
    const QStringList w2 = service.BuildLayoutLines();
    service.ParseLayout(w2);
    const QStringList w3 = service.BuildLayoutLines();
    // w1 is left out of the comparison because the first write may still differ from the second;
    // abort() makes the fuzzer keep the input.
    if (w3 != w2)
        abort();
    // Results are dropped: these calls only have to survive the layout the last parse left.
    service.IsLayoutText(w2);
    service.LayoutMacroSize();
    service.TapHoldCount();
    return 0;
}
