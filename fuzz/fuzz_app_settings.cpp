// Preferences reader and writer (app_settings.txt): no crash on any bytes, what a save writes reads
// back as the preferences it saved, and saving settles after one extra pass.
#include "harness_check.h"
#include "scratch_vdrive.h"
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

// Reads the file, saves it and gives the bytes that are then in the file.
QByteArray ReadAndSave()
{
    TFileService reader;
    if (!reader.LoadAppSettings().isEmpty())
        fuzz::Fail("the preferences file that is there does not read");
    if (reader.SaveAppSettings().isEmpty()) {
        TFileService again;
        again.LoadAppSettings();
        if (!(TPreferences(again) == TPreferences(reader)))
            fuzz::Fail("a saved preference reads back otherwise");
    }
    return fuzz::FileBytes(TFileService::AppSettingsPath());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::UseScratchVDrive();
    fuzz::PutFile(TFileService::AppSettingsPath(),
                  QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    ReadAndSave();
    const QByteArray w2 = ReadAndSave();
    const QByteArray w3 = ReadAndSave();
    if (w3 != w2)
        fuzz::Fail("saving does not settle");
    return 0;
}
