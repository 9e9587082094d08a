/*
 * Checks that a window binds spelling to its text editors but not to its price and date editors.
 * The fixture points the global DataExtra at its own TDataExtra so new forms find a checker, and
 * clears it after the window test's teardown.
 */
#include "tests/widgets/WindowTest.h"

#include "framework/widgets/services/TDataExtra.h"

namespace qv::test {

namespace {

class SpellingBinding : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        DataExtra = &extra;
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        DataExtra = nullptr;
    }

    TDataExtra extra;
};

TEST_F(SpellingBinding, AWindowChecksItsTextEditorsButNotItsValueEditors)
{
    ASSERT_TRUE(extra.SpellChecker->active());
    TSampleForm *form = newForm();
    struct Case {
        QWidget *editor;
        bool checked;
    };
    const Case cases[] = {
        {form->ui.edName, true},
        {form->ui.memNotes, true},
        {form->ui.edPrice, false},
        {form->ui.edDate, false},
    };
    // Binding is read from each editor's "SpellingBound" property; the object name labels a
    // failing case.
    for (const Case &c : cases)
        EXPECT_EQ(c.editor->property("SpellingBound").toBool(), c.checked)
            << qPrintable(c.editor->objectName());
}

}  // namespace

}  // namespace qv::test
