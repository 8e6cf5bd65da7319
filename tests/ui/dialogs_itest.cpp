// The window's dialogs on the real program and the small measurement: every registered dialog
// opened offscreen, and the processing dialogs' Apply and refusal as the operator meets them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/dialogs/dialog_context.h"
#include "app/dialogs/export_model.h"
#include "app/dialogs/extrapolation_model.h"
#include "app/dialogs/snr_threshold_model.h"
#include "ui/dialogs/model_dialog.h"
#include "ui/panels/help_panel_widget.h"
#include "ui/panels/tip_window.h"
#include "ui/support/model_dialog_script.h"
#include "ui/support/window_fixture.h"

namespace tarvik::ui {
namespace {

// The measurement's trees and the fields' display settings.
struct Trees {
    CollectionPtr settings, system, fields;
    explicit Trees(Application& app)
        : settings(app.System().Settings()->Clone()),
          system(app.System().System()->Clone()),
          fields(Fields(app)) {}
    static CollectionPtr Fields(Application& app) {
        CollectionPtr node = Collection::Create();
        app.Data().ProfileFields().SaveFieldSettings(*node->CreateNode("Profile"));
        app.Data().CellFields().SaveFieldSettings(*node->CreateNode("Cell"));
        return node;
    }
    bool Same(Application& app) const {
        return settings->DeepEquals(*app.System().Settings()) &&
               system->DeepEquals(*app.System().System()) && fields->DeepEquals(*Fields(app));
    }
};

class Dialogs : public ::testing::Test {
  protected:
    void SetUp() override {
        const CommandRun run =
            desk_.runner->Run("OpenFile \"" + test::CopyOfSmallMeasurement().string() + "\"");
        ASSERT_EQ(run.status, CommandStatus::Done) << run.message;
    }
    test::WindowFixture desk_;
};

TEST_F(Dialogs, EveryRegisteredDialogChangesNothingOnCancelOrOnOkAsLoaded) {
    const std::vector<int> ids = desk_.qt_ui.Dialogs().Ids();
    ASSERT_FALSE(ids.empty());
    for (int id : ids) {
        for (int button : {2, 1}) {
            SCOPED_TRACE(std::to_string(id) + (button == 1 ? " OK" : " Cancel"));
            const Trees before(*desk_.app);
            // A dialog with Close (2) alone ends as it decides: as OK where closing stores
            // what it shows, as Cancel where it edits nothing.
            bool has_ok = true;
            OnModelDialog script([&](ModelDialog& dialog) {
                has_ok = dialog.Control(1) != nullptr;
                Click(dialog, has_ok ? button : 2);
            });
            const DialogResult result = desk_.qt_ui.RunDialog(id, desk_.app->DialogContextFor(id));
            ASSERT_TRUE(script.Shown());
            if (has_ok)
                EXPECT_EQ(result, button == 1 ? DialogResult::Ok : DialogResult::Cancel);
            else
                EXPECT_NE(result, DialogResult::Unavailable);
            EXPECT_TRUE(before.Same(*desk_.app));
        }
    }
    // A number no dialog is registered for is the core's to report: the operator opening it
    // from a graph is told so (the box answered before it shows).
    EXPECT_EQ(desk_.qt_ui.RunDialog(4711, desk_.app->DialogContextFor(4711)),
              DialogResult::Unavailable);
    std::vector<std::string> told;
    desk_.qt_ui.AnswerMessagesWith([&](const std::string& text, const std::string&) {
        told.push_back(text);
        return std::optional<MessageAnswer>(MessageAnswer::Ok);
    });
    EXPECT_FALSE(desk_.app->RunOperatorDialog(4711));
    EXPECT_EQ(told, std::vector<std::string>{DialogUnavailableText(4711)});
    desk_.qt_ui.AnswerMessagesWith({});
}

TEST_F(Dialogs, AnApplyStandsAfterCancelAndARefusalShowsAtItsField) {
    desk_.app->Data().SetChanged(false);
    QString reloaded, tip;
    bool stayed = false;
    OnModelDialog script([&](ModelDialog& dialog) {
        auto* edit = qobject_cast<QLineEdit*>(dialog.Control(kSnrThresholdEdit));
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(dialog.palette().color(QPalette::Window) == Qt::white);
        edit->selectAll();
        QTest::keyClicks(edit, "7.25");
        Click(dialog, 234);  // Apply
        reloaded = edit->text();
        edit->selectAll();
        QTest::keyClicks(edit, "1e999");
        Click(dialog, 1);  // OK, refused
        stayed = dialog.isVisible();
        tip = dialog.Tip().isVisible() ? dialog.Tip().Text() : QString();
        Click(dialog, 2);  // Cancel
    });
    const CommandRun run = desk_.runner->Run("ShowSNRCutoff");
    ASSERT_TRUE(script.Shown());
    EXPECT_EQ(run.status, CommandStatus::Done) << run.message;
    EXPECT_EQ(reloaded, "7.2");  // what is stored, as the dialog shows it
    EXPECT_TRUE(stayed);
    EXPECT_EQ(tip, "The SNR threshold is a number from 0 to 100 dB.");
    EXPECT_EQ(desk_.app->System().SnrThreshold(), 7.25);
    EXPECT_TRUE(desk_.app->Data().Changed());
}

TEST_F(Dialogs, TheExtrapolationControlsFollowTheClicksAndApplyShowsWhatIsStored) {
    bool followed = false, enabled = false, blue = false, graph = false;
    QString reloaded, residualBefore, residualAfter, best, settingsHelp, fitHelp;
    OnModelDialog script([&](ModelDialog& dialog) {
        // The fit review beside the controls.
        graph = dialog.Control(1171) != nullptr && dialog.Control(1171)->isVisible();
        auto* current = qobject_cast<QLabel*>(dialog.Control(1173));
        ASSERT_TRUE(current && qobject_cast<QLabel*>(dialog.Control(1174)));
        residualBefore = current->text();
        best = qobject_cast<QLabel*>(dialog.Control(1174))->text();
        const auto radio = [&](int id) { return qobject_cast<QRadioButton*>(dialog.Control(id)); };
        auto* exponent = qobject_cast<QLineEdit*>(dialog.Control(kBottomExponentEdit));
        auto* label = qobject_cast<QLabel*>(dialog.Control(kBottomMethodLabel));
        ASSERT_TRUE(radio(kExtrapolationSameRadio) && radio(kExtrapolationIndependentRadio) &&
                    exponent && label);
        ASSERT_TRUE(radio(kExtrapolationSameRadio)->isChecked());
        followed = !radio(kBottomPowerRadio)->isEnabled() && !exponent->isEnabled() &&
                   label->palette().color(QPalette::WindowText) != QColor(100, 149, 237);
        radio(kExtrapolationIndependentRadio)->click();
        enabled = radio(kBottomPowerRadio)->isEnabled() && exponent->isEnabled();
        blue = label->palette().color(QPalette::WindowText) == QColor(100, 149, 237);
        exponent->selectAll();
        QTest::keyClicks(exponent, "0.2");
        residualAfter = current->text();
        // The help beside the controls: the settings' topic, and the fit review's at its
        // graph (Tab reaches it; the button is off with nothing to suggest).
        auto* help = dialog.findChild<HelpPanelWidget*>(QStringLiteral("c1113"));
        ASSERT_NE(help, nullptr);
        exponent->setFocus();
        (void)QTest::qWaitFor([&] { return help->Topic() == "ProfileExtrapolation"; }, 5000);
        settingsHelp = help->TopicFound() ? help->Topic() : QString();
        dialog.Control(1171)->setFocus();  // the fit review's graph
        (void)QTest::qWaitFor([&] { return help->Topic() == "ExtrapolationFit"; }, 5000);
        fitHelp = help->TopicFound() ? help->toPlainText() : QString();
        Click(dialog, 234);  // Apply
        reloaded = exponent->text();
        Click(dialog, 2);
    });
    const CommandRun run = desk_.runner->Run("ShowProfileExtrapolation");
    ASSERT_TRUE(script.Shown());
    EXPECT_EQ(run.status, CommandStatus::Done) << run.message;
    EXPECT_TRUE(followed);
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(blue);
    EXPECT_EQ(reloaded, "0.200000");
    EXPECT_TRUE(graph);
    EXPECT_EQ(settingsHelp, "ProfileExtrapolation");
    EXPECT_TRUE(fitHelp.contains("Use Best Fit")) << fitHelp.toStdString();
    // The small measurement's verticals are too shallow to judge a law (the fit review's own
    // tests judge simulated rivers).
    EXPECT_EQ(residualBefore, "These settings: no measured cells to judge them");
    EXPECT_EQ(residualAfter, residualBefore);
    EXPECT_TRUE(best.startsWith("Too few measured cells to suggest an extrapolation"))
        << best.toStdString();
    const ExtrapolationSettings stored = desk_.app->System().ExtrapolationSettings();
    EXPECT_EQ(stored.sameTopBottom, 1);
    EXPECT_EQ(stored.bottomExponent, 0.2);
}

TEST_F(Dialogs, TheExportDialogRefusesInABoxAndExportsWhereChosen) {
    const std::filesystem::path folder = test::TestPath("exports") / "new";
    bool folderOffAtFirst = false, stayed = false;
    std::string refusal, caption;
    OnModelDialog script([&](ModelDialog& dialog) {
        auto* type = qobject_cast<QComboBox*>(dialog.Control(kExportTypeCombo));
        auto* format = qobject_cast<QComboBox*>(dialog.Control(kExportFormatCombo));
        auto* edit = qobject_cast<QLineEdit*>(dialog.Control(kExportFolderEdit));
        auto* fixed = qobject_cast<QRadioButton*>(dialog.Control(kExportFixedFolderRadio));
        ASSERT_TRUE(type && format && edit && fixed);
        EXPECT_EQ(dialog.OkButton()->text(), "&Export");
        folderOffAtFirst = !edit->isEnabled() && !dialog.Control(kExportBrowseButton)->isEnabled();
        type->setCurrentIndex(3);
        format->setCurrentIndex(1);
        {
            test::MessageBoxAnswer answer(QMessageBox::Ok);
            Click(dialog, 1);
            refusal = answer.text;
            caption = answer.caption;
        }
        stayed = dialog.isVisible();
        format->setCurrentIndex(0);
        fixed->click();
        edit->setText(QString::fromStdString(folder.string()));
        Click(dialog, 1);
    });
    const CommandRun run = desk_.runner->Run("ExportData");
    ASSERT_TRUE(script.Shown());
    EXPECT_EQ(run.status, CommandStatus::Done) << run.message;
    EXPECT_TRUE(folderOffAtFirst);
    EXPECT_EQ(refusal, "XML format is only available for the Discharge Measurement Report.");
    EXPECT_EQ(caption, "Invalid export option");
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "river.raw"));
}

}  // namespace
}  // namespace tarvik::ui
