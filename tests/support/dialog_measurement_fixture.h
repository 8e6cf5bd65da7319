#pragma once
// The program without a window on a generated measurement file of twelve cells, opened for
// review as the operator opens one: for the dialog models' tests, which build a model on the
// context the program gives the dialog.
#include <gtest/gtest.h>

#include <string>

#include "app/application.h"
#include "app/dialogs/dialog_context.h"
#include "app/scripted_user_interface.h"
#include "support/test_dir.h"
#include "test_data/measurement_file_sample.h"

namespace tarvik::test {

class DialogMeasurementTest : public ::testing::Test {
  protected:
    void SetUp() override {
        app_.Initialise();
        const std::string path = TestPath("river.tds").string();
        {
            WorkSession writer;
            BuildSampleMeasurement(writer, {.stations = 5, .profilesPerStation = 3, .cells = 12});
            ASSERT_TRUE(writer.File().SaveMeasurement(path, false));
        }
        ASSERT_EQ(app_.Run("OpenFile \"" + path + "\"").status, CommandStatus::Done);
        ASSERT_FALSE(app_.Data().Changed());
    }
    DialogContext Context(int id) { return app_.DialogContextFor(id); }

    ScriptedUserInterface ui_;
    Application app_{ui_, Application::Options{TestDir(), TestDir(), nullptr}};
};

}  // namespace tarvik::test
