// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A macro editor on the built-in layers with a host that records what the window and the layout
// editor were asked to do.
#include "support/fake_services.h"

#include "formats/u_base_key_service.h"
#include "formats/u_profile_document.h"
#include "session/u_file_service.h"
#include "session/u_session.h"
#include "ui/common/u_user_dialog.h"
#include "ui/layout/u_macro_editor.h"
#include "ui/widgets/u_macro_text_box.h"

#include <QQueue>
#include <QTest>

namespace quillmap::testing {

// Stands in for both the window and the layout editor.
class TFakeMacroHost : public TMacroEditorHost, public TMacroKeySelection {
public:
    TServices* FakeServices = nullptr;
    TProfileDocument* Document = nullptr;
    TKBKey* Key = nullptr;
    bool Pending = false;
    bool LayoutTab = true;
    int InfoUpdates = 0;
    int Redraws = 0;
    int Deselects = 0;
    int KeyChangesAccepted = 0;
    int HookResets = 0;
    int Profile = 3;
    std::function<void()> OnDeselect;

    TServices& Services() override { return *FakeServices; }
    TProfileDocument& EditedDocument() override { return *Document; }
    TKBKey* SelectedKey() const override { return Key; }
    bool LayoutTabShown() const override { return LayoutTab; }
    bool KeyChangePending() const override { return Pending; }
    void SetKeyChangePending(bool pending) override { Pending = pending; }
    bool AcceptKeyChange() override
    {
        ++KeyChangesAccepted;
        Pending = false;
        DeselectKey();
        return true;
    }
    void MacroInfoChanged() override { ++InfoUpdates; }
    void RedrawSelectedKey() override { ++Redraws; }
    void DeselectKey() override
    {
        ++Deselects;
        Key = nullptr;
        if (OnDeselect)
            OnDeselect();
    }
    void ResetHookKeys() override { ++HookResets; }
    int ProfileNumber() const override { return Profile; }
    QRect KeyboardArea() const override { return QRect(0, 0, 1200, 300); }
    void MacroEditorShown(bool) override {}
};

inline constexpr int CapsCode = 20;
inline constexpr int CapsPosition = 53;
inline constexpr int LeftShiftPosition = 69;

// The file tokens of a macro's items, each with its modifier state after a colon when it has one.
inline QStringList Items(const TKeyList* macro)
{
    QStringList items;
    for (int i = 0; macro && i < macro->Count(); ++i) {
        const TKey* item = macro->Items(i);
        items << (item->ModifierState.isEmpty() ? item->FileToken
                                                : item->FileToken + u':' + item->ModifierState);
    }
    return items;
}

class TMacroEditorFixture {
public:
    TBaseKeyService Service;
    TSession Session;
    TFileService Files{Session};
    // Where the editor's pending edits and steps go.
    std::unique_ptr<TProfileDocument> Document;
    TFakeMacroHost Host;
    TFakeServices Services;
    std::unique_ptr<QWidget> Window;
    TMacroEditor* Editor = nullptr;

    TMacroEditorFixture()
    {
        Service.LoadKeyCatalogue();
        Reset();
    }

    void Reset()
    {
        Window.reset();
        Host = TFakeMacroHost();
        Host.FakeServices = &Services;
        Service.LoadDefaultLayers(0);
        Service.CurrentLayer = Service.LayerByIndex(0);
        Document = std::make_unique<TProfileDocument>(Service);
        Host.Document = Document.get();
        Service.ClearHeldModifiers();
        Service.MacroBackup.reset();
        Files.HideCopyMacroMsg = false;
        Files.HideWindowsComboMsg = false;
        Window = std::make_unique<QWidget>();
        Window->resize(1300, 700);
        Editor = new TMacroEditor(Service, Files, Host, Host, Window.get());
        Host.OnDeselect = [this] { Editor->SelectionChanged(); };
        Services.Requests.clear();
        Services.Answers.clear();
    }

    QString LastMessage() const
    {
        return Services.Requests.isEmpty() ? QString() : Services.Requests.last().Message;
    }

    TKBKey* KeyOf(int code, int layer = 0) const { return Service.KeyInLayer(layer, code); }
    TKBKey* Caps() const { return KeyOf(CapsCode); }

    // Selects a key and opens the editor on it, as a click on the key with the panel open does.
    void Open(TKBKey* key)
    {
        Host.Key = key;
        Editor->SelectionChanged();
        Editor->OpenMacroEditor();
    }
    void Record(int code, const QString& state = QString()) { Editor->HandleCapturedKey(code, state); }
    void Record(const QString& token, const QString& state = QString())
    {
        Record(Service.CatalogueKeyByToken(token)->Code, state);
    }
    void Load(const QStringList& lines)
    {
        Service.ParseLayout(lines);
        Service.CurrentLayer = Service.LayerByIndex(0);
    }
    // What the box should show for the key's shown macro.
    QString ExpectedText() const
    {
        TKeysPos positions;
        return TMacroTextBox::ShownText(Service.MacroText(Host.Key->CurrentMacro, positions));
    }
    TMacroTextBox* Box() const { return Editor->memoMacro; }
};

} // namespace quillmap::testing
