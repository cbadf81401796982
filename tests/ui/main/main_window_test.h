// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main window on a copy of the example v-Drive, where most main-window tests start: the fixture
// answers every dialog and the window has read the start-up profile.
#include "support/main_window_fixture.h"

#include "ui/main/u_form_main.h"

#include <memory>

namespace quillmap::testing {

class TMainWindowUnderTest {
public:
    TMainWindowFixture& Fixture() { return *FFixture; }
    TFormMain& Form() { return *FForm; }

protected:
    // For init(): a new v-Drive copy and a window started on it, with no dialog recorded yet.
    void OpenWindow()
    {
        FFixture = std::make_unique<TMainWindowFixture>();
        FFixture->UseRootAsVDrive();
        FForm = std::make_unique<TFormMain>(FFixture->Session, FFixture->Services);
        QVERIFY(!FForm->StartupFailed());
        FFixture->Services.Requests.clear();
    }
    // For cleanup(): the window goes before the fixture whose answerers it may still call.
    void CloseWindow()
    {
        FForm.reset();
        FFixture.reset();
    }

    std::unique_ptr<TMainWindowFixture> FFixture;
    std::unique_ptr<TFormMain> FForm;
};

} // namespace quillmap::testing
