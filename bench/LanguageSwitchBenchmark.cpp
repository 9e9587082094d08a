// One language switch with the main window and the label format editor open, from the user's
// click on the ribbon's button until every window shows the new language (the posted
// retranslations and the sort status handled): French to English and English to French. Goal:
// under 100 ms each.
//
//   language_switch_benchmark [Google Benchmark options]
#include <benchmark/benchmark.h>

#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"
#include "framework/db/DataNexus.h"
#include "framework/db/TableVerification.h"
#include "framework/widgets/base/FormGlobals.h"
#include "framework/widgets/base/WindowRoutines.h"
#include "framework/widgets/language/FormTranslation.h"
#include "labels/ProductSettings.h"
#include "labels/ProductStartup.h"
#include "labels/TData.h"
#include "labels/TfrmLabelFormat.h"
#include "labels/TfrmMain.h"
#include "tests/support/RecordingMessageBoxes.h"
#include "tests/support/TempDataDir.h"

#include <QApplication>
#include <QPointer>
#include <QToolButton>

#include <cstdio>

namespace qv::bench {
namespace {

class CreateEveryTable : public TableQuestions {
public:
    Answer ask(const QString &, const QString &) override { return Answer::Yes; }
};

// The program as it runs with both windows open on an empty data folder.
class OpenProgram {
public:
    OpenProgram()
    {
        InitVersion();
        AppSystemSettings.ApplicationType = 0;
        AppSystemSettings.Language = 2;
        ReadProductIni();
        DataNexus = &m_nexus;
        Data = &m_data;
        SetTableQuestions(&m_questions);
        m_ready = ConnectAppDatabase(QStringLiteral("QV3"), false) && VerifyDataFiles(nullptr) == 1;
        RegisterTextDomains(QStringLiteral(QV_LOCALE_DIR));
        SetCurrentTextDomain(ProductTextDomain);
        SetLanguage();
        if (!m_ready)
            return;
        m_window = CreateForm<TfrmMain>();
        SetMainForm(m_window);
        m_window->resize(1280, 800);
        m_window->show();
        ShowLabelFormats(m_window);
        m_ready = LabelFormatEditor() != nullptr;
        QApplication::processEvents();
    }

    ~OpenProgram()
    {
        if (TfrmLabelFormat *editor = LabelFormatEditor())
            editor->close();
        if (m_window)
            m_window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete m_window;
        SetMainForm(nullptr);
        SetTableQuestions(nullptr);
        Data = nullptr;
        DataNexus = nullptr;
    }

    bool ready() const { return m_ready; }

    // The user's click and what it posts, until both windows show the language.
    void switchTo(const char *button)
    {
        m_window->findChild<QToolButton *>(QLatin1String(button))->click();
        QCoreApplication::sendPostedEvents();
    }

private:
    test::TempDataDir m_folder;
    test::RecordingMessageBoxes m_boxes;
    CreateEveryTable m_questions;
    TDataNexus m_nexus;
    TData m_data{m_nexus.dbApp};
    // Closing frees the window; what is left of it is freed here.
    QPointer<TfrmMain> m_window;
    bool m_ready = false;
};

OpenProgram *Program = nullptr;

// Each iteration times one switch; the switch back between two is left out of the time.
void Switch(benchmark::State &state, const char *to, const char *back)
{
    if (!Program->ready()) {
        state.SkipWithError("the windows could not be opened");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        Program->switchTo(back);
        state.ResumeTiming();
        Program->switchTo(to);
    }
}

void BM_FrenchToEnglish(benchmark::State &state)
{
    Switch(state, "btnEnglish", "btnFrench");
}

void BM_EnglishToFrench(benchmark::State &state)
{
    Switch(state, "btnFrench", "btnEnglish");
}

BENCHMARK(BM_FrenchToEnglish)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnglishToFrench)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv::bench

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    qv::bench::OpenProgram program;
    qv::bench::Program = &program;
    benchmark::RunSpecifiedBenchmarks();
    qv::bench::Program = nullptr;
    benchmark::Shutdown();
    return 0;
}
