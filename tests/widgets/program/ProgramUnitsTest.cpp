#include <gtest/gtest.h>

#include "framework/core/MessageBoxes.h"
#include "framework/widgets/program/TProgramUnits.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace qv {

// While the units last, a question is a window the user answers (Return: Yes); once they have
// ended, it gets the default answer (No) at once instead of reaching a presenter that is gone.
TEST(ProgramUnits, QuestionsAreWindowsWhileTheUnitsLastAndDefaultAnswersAfter)
{
    {
        const TProgramUnits units(QStringLiteral(QV_LOCALE_DIR));
        QTimer::singleShot(0, [] {
            QWidget *modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            QTest::keyClick(modal, Qt::Key_Return);
        });
        EXPECT_EQ(ShowConfirmBox("Print?", "Print 3 labels now?", false), mrYes);
    }
    QTimer::singleShot(0, [] { EXPECT_EQ(QApplication::activeModalWidget(), nullptr); });
    EXPECT_EQ(ShowConfirmBox("Print?", "Print 3 labels now?", false), mrNo);
    QApplication::processEvents();
}

}  // namespace qv
