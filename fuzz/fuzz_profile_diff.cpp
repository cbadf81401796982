// SPDX-License-Identifier: GPL-3.0-or-later
// Profile difference of two texts, read as layouts and as lightings: no crash on any bytes, a text
// never differs from itself, the counts cover every change line, and a layout change read backwards
// is the same change (what one adds the other removes).
//
// Texts that write the same file may still differ: a lighting line naming no effect keeps the default
// effect, which writes no line, and an empty file reads as no effect at all.
//
// Input: one byte picking the keyboard layout (as in fuzz_layout), then the text before, the
// separator byte 0x1E, and the text after (empty when there is no separator).
//
// DiffLayoutText and DiffLightingText build two services from the catalogue on every call, which under
// the sanitizers allows only a few runs a second; the harness reads the texts into two services it
// keeps and compares them with what those functions compare with, DiffLayouts and DiffLighting.
#include "formats/u_base_key_service.h"
#include "formats/u_keyboard_layout.h"
#include "formats/u_profile_diff.h"
#include "harness_check.h"
#include "keyboard_layout_pick.h"
#include "session/u_file_service.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <memory>

using namespace quillmap;

namespace {

constexpr char Separator = '\x1e';

using TParse = void (TBaseKeyService::*)(const QStringList&, TParseReport*);
using TCompare = TProfileDiff (*)(const TBaseKeyService&, const TBaseKeyService&);

std::unique_ptr<TBaseKeyService> ReadingService()
{
    auto service = std::make_unique<TBaseKeyService>();
    service->LoadKeyCatalogue();
    service->LoadDefaultLayers(0);
    return service;
}

TBaseKeyService& Service(int index)
{
    static const std::unique_ptr<TBaseKeyService> services[2] = {ReadingService(), ReadingService()};
    return *services[index];
}

// Every change line is counted once, but for a lighting setting that comes or goes with its effect:
// the summary names the effect instead.
void CheckCounts(const TProfileDiff& diff)
{
    qsizetype withEffect = 0;
    for (const TProfileChange& change : diff.Changes)
        withEffect += change.Position == -1 && !change.Text.contains(u": effect ") &&
                      (change.Before == u"(none)" || change.After == u"(none)");
    const qsizetype counted = diff.Remaps + diff.TapHolds + diff.MacrosAdded + diff.MacrosRemoved +
                              diff.MacrosChanged + diff.KeyColours + diff.LightingSettings +
                              diff.Effects.size() + withEffect;
    if (counted != diff.Changes.size() || diff.Lines().size() != diff.Changes.size())
        fuzz::Fail("the counts do not cover the change lines");
    if ((diff.Summary() == u"no changes") != diff.IsEmpty())
        fuzz::Fail("the summary says no changes while there are some, or the other way round");
}

// Reads before into both services (the second still holds the last run's text: reading must leave
// nothing of it), then after into the second; the difference of the two.
TProfileDiff ReadAndCompare(const QStringList& before, const QStringList& after, TParse parse,
                            TCompare compare)
{
    TBaseKeyService& a = Service(0);
    TBaseKeyService& b = Service(1);
    (a.*parse)(before, nullptr);
    (b.*parse)(before, nullptr);
    if (!compare(a, b).IsEmpty())
        fuzz::Fail("a text differs from itself");
    (b.*parse)(after, nullptr);
    const TProfileDiff diff = compare(a, b);
    CheckCounts(diff);
    return diff;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString layoutId = fuzz::TakeKeyboardLayoutId(data, size);
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype cut = bytes.indexOf(Separator);
    const QStringList before = TFileService::SplitLines(cut < 0 ? bytes : bytes.left(cut));
    const QStringList after = TFileService::SplitLines(cut < 0 ? QByteArray() : bytes.mid(cut + 1));

    for (int i = 0; i < 2; ++i)
        Service(i).SetKeyboardLayout(KeyboardLayoutForId(layoutId));
    const TProfileDiff forward = ReadAndCompare(before, after, &TBaseKeyService::ParseLayout, DiffLayouts);
    const TProfileDiff backward = ReadAndCompare(after, before, &TBaseKeyService::ParseLayout, DiffLayouts);
    if (forward.Changes.size() != backward.Changes.size() || forward.Remaps != backward.Remaps ||
        forward.TapHolds != backward.TapHolds || forward.MacrosAdded != backward.MacrosRemoved ||
        forward.MacrosRemoved != backward.MacrosAdded || forward.MacrosChanged != backward.MacrosChanged)
        fuzz::Fail("a layout change read backwards is another change");
    // A lighting change is not symmetric: settings only the old effect had are not named.
    ReadAndCompare(before, after, &TBaseKeyService::ParseLighting, DiffLighting);
    return 0;
}
