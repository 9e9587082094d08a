#pragma once

// The window classes the fixtures reach through; naming them here has them generated.
#include "ui_TfrmLabelFormat.h"
#include "ui_TfrmMain.h"

#include "tests/labels/format/FormatEditorFixture.h"

#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"
#include "framework/widgets/language/FormTranslation.h"

namespace qv::test {

// The program's main window and format editor over the catalogs the build wrote, with the
// product's text domain first as at start-up; English again afterwards.
class CatalogFixture : public FormatEditorFixture {
protected:
    void SetUp() override
    {
        FormatEditorFixture::SetUp();
        RegisterTextDomains(QStringLiteral(QV_LOCALE_DIR));
        SetCurrentTextDomain(ProductTextDomain);
    }

    void TearDown() override
    {
        FormatEditorFixture::TearDown();
        selectLanguage(1);
    }

    // The "Language" setting, as the program reads it when it starts.
    static void selectLanguage(int language)
    {
        AppSystemSettings.Language = language;
        SetLanguage();
    }
};

}  // namespace qv::test
