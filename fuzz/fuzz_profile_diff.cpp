// Profile difference of two texts, read as layouts and as lightings: no crash on any bytes, a text
// never differs from itself, texts that write the same file differ in nothing, and the counts cover
// every change line.
//
// Input: one byte picking the keyboard layout (as in fuzz_layout), then the text before, the
// separator byte 0x1E, and the text after (empty when there is no separator).
#include "formats/u_base_key_service.h"
#include "formats/u_keyboard_layout.h"
#include "formats/u_profile_diff.h"
#include "session/u_file_service.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace quillmap;

namespace {

constexpr char Separator = '\x1e';

using TParse = void (TBaseKeyService::*)(const QStringList&, TParseReport*);
using TBuild = QStringList (TBaseKeyService::*)() const;

// The file the program would write after reading the text, from a fresh service as the diff uses.
QStringList Written(const QStringList& text, const QString& layoutId, TParse parse, TBuild build)
{
    TBaseKeyService service;
    service.SetKeyboardLayout(KeyboardLayoutForId(layoutId));
    service.LoadKeyCatalogue();
    service.LoadDefaultLayers(0);
    (service.*parse)(text, nullptr);
    return (service.*build)();
}

// Every change line is counted once, but for the one line about differences not named.
void CheckCounts(const TProfileDiff& diff)
{
    const qsizetype counted = diff.Remaps + diff.TapHolds + diff.MacrosAdded + diff.MacrosRemoved +
                              diff.MacrosChanged + diff.KeyColours + diff.LightingSettings +
                              diff.Effects.size();
    if (counted != diff.Changes.size() && counted + 1 != diff.Changes.size())
        std::abort();
    if (diff.Summary().isEmpty() || diff.Lines().size() != diff.Changes.size())
        std::abort();
}

void CheckDiff(const QStringList& before, const QStringList& after, const QString& layoutId, TParse parse,
               TBuild build,
               TProfileDiff (*diffTexts)(const QStringList&, const QStringList&, const QString&))
{
    if (!diffTexts(before, before, layoutId).IsEmpty())
        std::abort();
    const TProfileDiff diff = diffTexts(before, after, layoutId);
    CheckCounts(diff);
    const bool sameFile = Written(before, layoutId, parse, build) == Written(after, layoutId, parse, build);
    if (sameFile != diff.IsEmpty())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList ids = KnownKeyboardLayoutIds();
    QString layoutId = QString::fromLatin1(DefaultKeyboardLayoutId);
    if (size > 0) {
        if (data[0] < ids.size())
            layoutId = ids[data[0]];
        ++data;
        --size;
    }
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype cut = bytes.indexOf(Separator);
    const QStringList before = TFileService::SplitLines(cut < 0 ? bytes : bytes.left(cut));
    const QStringList after = TFileService::SplitLines(cut < 0 ? QByteArray() : bytes.mid(cut + 1));

    CheckDiff(before, after, layoutId, &TBaseKeyService::ParseLayout, &TBaseKeyService::BuildLayoutLines,
              DiffLayoutText);
    CheckDiff(before, after, layoutId, &TBaseKeyService::ParseLighting, &TBaseKeyService::BuildLightingLines,
              DiffLightingText);
    return 0;
}
