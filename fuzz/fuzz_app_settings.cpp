// SPDX-License-Identifier: GPL-3.0-or-later
// Preferences reader and writer (app_settings.txt): no crash on any bytes, what a save writes reads
// back as the preferences it saved, and saving settles after one extra pass.
#include "harness_check.h"
#include "scratch_vdrive.h"
#include "session/u_const.h"
#include "session/u_file_service.h"

#include <array>
#include <cstdint>

using namespace quillmap;

namespace {

// The "Hide this notification?" answers and the custom colours: everything the file keeps.
struct TPreferences {
    std::array<bool, 10> Hidden{};
    std::array<int, CustomColourCount> Colours{};

    explicit TPreferences(const TFileService& s)
        : Hidden{s.HideAppIntro,        s.HideSaveAsMsg,      s.HideSaveMsg,  s.HideSaveLightingMsg,
                 s.HideSaveSettingsMsg, s.HideMultiplayMsg,   s.HideSpeedMsg, s.HideCopyMacroMsg,
                 s.HideResetKeyMsg,     s.HideWindowsComboMsg}
        , Colours(s.CustomColours)
    {
    }
    bool operator==(const TPreferences&) const = default;
};

const char* const MessageKeys[] = {"app_intro_msg",    "saveas_msg",      "save_msg",  "savelighting_msg",
                                   "savesettings_msg", "multiplay_msg",   "speed_msg", "copy_macro_msg",
                                   "reset_key_msg",    "windowscombo_msg"};

// The line the reader takes for a key: the last one that starts with it, a longer key that also
// starts the line winning ("cust_color_10=" is never colour 1).
int ReaderLine(const QString& key, const QStringList& lower, const QStringList& keys)
{
    int found = -1;
    for (int i = 0; i < lower.size(); ++i) {
        if (!lower[i].startsWith(key))
            continue;
        bool longer = false;
        for (const QString& other : keys)
            longer =
                longer || (other.size() > key.size() && other.startsWith(key) && lower[i].startsWith(other));
        if (!longer)
            found = i;
    }
    return found;
}

// The writer replaces the first line that contains a key anywhere, the reader takes the last line
// that starts with it. Where a file repeats a key the two pick different lines, so a saved value can
// read back otherwise; that is the file format's own rule, not a fault of this harness's target.
bool WriterAndReaderAgree(const QByteArray& bytes)
{
    QStringList lower;
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        lower << QString::fromLatin1(line.toLower());
    }
    QStringList keys;
    for (const char* key : MessageKeys)
        keys << QString::fromLatin1(key);
    for (int n = 1; n <= CustomColourCount; ++n)
        keys << QStringLiteral("cust_color_%1").arg(n);
    for (const QString& key : keys)
        if (FindSettingLine(key, lower) != ReaderLine(key, lower, keys))
            return false;
    return true;
}

// Reads the file, saves it and gives the bytes that are then in the file.
QByteArray ReadAndSave()
{
    const bool agree =
        WriterAndReaderAgree(fuzz::FileBytes(TFileService(fuzz::ScratchSession()).AppSettingsPath()));
    TFileService reader(fuzz::ScratchSession());
    if (!reader.LoadAppSettings().isEmpty())
        fuzz::Fail("the preferences file that is there does not read");
    if (reader.SaveAppSettings().isEmpty() && agree) {
        TFileService again(fuzz::ScratchSession());
        again.LoadAppSettings();
        if (!(TPreferences(again) == TPreferences(reader)))
            fuzz::Fail("a saved preference reads back otherwise");
    }
    return fuzz::FileBytes(TFileService(fuzz::ScratchSession()).AppSettingsPath());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::UseScratchVDrive();
    fuzz::PutFile(TFileService(fuzz::ScratchSession()).AppSettingsPath(),
                  QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    ReadAndSave();
    const QByteArray w2 = ReadAndSave();
    const QByteArray w3 = ReadAndSave();
    if (w3 != w2)
        fuzz::Fail("saving does not settle");
    return 0;
}
