// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A main window on a scratch v-Drive with the Lighting tab open, shared by the lighting tests.
#include "support/form_control.h"
#include "support/main_window_fixture.h"

#include "formats/u_base_key_service.h"
#include "session/u_file_service.h"
#include "ui/layout/u_layout_editor.h"
#include "ui/lighting/u_colour_panel.h"
#include "ui/lighting/u_effect_editor.h"
#include "ui/lighting/u_effect_list.h"
#include "ui/lighting/u_lighting_effects.h"
#include "ui/lighting/u_preview_player.h"
#include "ui/main/u_form_main.h"
#include "ui/widgets/u_colour_ring.h"
#include "ui/widgets/u_colour_swatch.h"
#include "ui/widgets/u_label_box.h"

#include <QTimer>

#include <memory>

namespace quillmap::testing {

class TLightingFixture {
public:
    std::unique_ptr<TMainWindowFixture> Files;
    std::unique_ptr<TFormMain> Form;

    // ledFirmware replaces the sample's "LED Firmware" line when given; demo starts in demo mode.
    explicit TLightingFixture(const QString& ledFirmware = QString(), bool demo = false,
                              const QByteArray& appSettings = QByteArray())
    {
        Files = std::make_unique<TMainWindowFixture>();
        Files->UseRootAsVDrive();
        Files->Session.DemoMode = demo;
        if (!ledFirmware.isEmpty())
            WriteAll(Files->Root + QStringLiteral("/firmware/version.txt"),
                     "Model Name: MW Vaxe RGB\r\nKBD Firmware: 1.0.44\r\nLED Firmware: " +
                         ledFirmware.toLatin1() + "\r\n");
        if (!appSettings.isNull())
            WriteAll(Files->Root + QStringLiteral("/settings/app_settings.txt"), appSettings);
        Form = std::make_unique<TFormMain>(Files->Session, Files->Services);
        Form->SwitchTab(TMainTab::Lighting);
        Files->Services.Requests.clear();
    }
    ~TLightingFixture()
    {
        // The layout editor's filter on the layout picture reads the window while it is destroyed.
        if (Form && Form->LayoutEditor())
            Control(*Form, "imgKeyboardLayout")->removeEventFilter(Form->LayoutEditor());
        Form.reset();
        Files.reset();
    }

    TEffectEditor& Editor() { return *Form->LightingEditor(); }
    TPreviewPlayer& Player() { return *Editor().Player(); }
    TBaseKeyService& Service() { return *Form->KeyService(); }
    TColourPanel& EffectPanel() { return *Editor().EffectPanel(); }
    TColourPanel& BasePanel() { return *Editor().BasePanel(); }
    TKBKey* Key(int position) { return Service().KeyAtPosition(Service().CurrentLayer, position); }
    TLabelBox* Box(int position) { return Editor().FindKeyBox(position); }
    // Chooses an effect as a click on its label does.
    void Choose(int effect) { Editor().MenuLabelClick(effect); }
    QString AppSettingsPath() const { return Files->Root + QStringLiteral("/settings/app_settings.txt"); }
    // Saves the profile and gives the lighting file's bytes.
    QByteArray SaveLighting()
    {
        Form->SaveProfile(false);
        return ReadAll(Files->Lighting(1));
    }
};

} // namespace quillmap::testing
