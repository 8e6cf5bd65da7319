// The form binder over every kind of control: values into the controls without an edit being
// reported, the operator's change read back and reported once.
#include "ui/dialogs/form_binder.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QWidget>
#include <functional>

namespace tarvik::ui {
namespace {

struct Values {
    std::string text = "12.5";
    std::string editableText = "/dev/ttyUSB0";
    std::string fixedText = "14400";  // not among the entries: added
    int choice = 2;
    bool check = true;
    int radio = 1;
};

TEST(FormBinder, RoundTripsEveryControlKind) {
    QWidget form;
    auto* edit = new QLineEdit(&form);
    auto* editable = new QComboBox(&form);
    editable->setEditable(true);
    editable->addItems({"/dev/ttyS0"});
    auto* fixed = new QComboBox(&form);
    fixed->addItems({"4800", "9600"});
    auto* choice = new QComboBox(&form);
    choice->addItems({"a", "b", "c"});
    auto* check = new QCheckBox(&form);
    auto* r0 = new QRadioButton(&form);
    auto* r1 = new QRadioButton(&form);

    Values v;
    FormBinder binder;
    binder.Text(edit, v.text);
    binder.Text(editable, v.editableText);
    binder.Text(fixed, v.fixedText);
    binder.Choice(choice, v.choice);
    binder.Check(check, v.check);
    binder.Radio({r0, r1}, v.radio);
    int edits = 0;
    binder.OnEdited([&] { ++edits; });

    binder.Fill();
    EXPECT_EQ(edits, 0);
    EXPECT_EQ(edit->text(), "12.5");
    EXPECT_EQ(editable->currentText(), "/dev/ttyUSB0");
    EXPECT_EQ(fixed->currentText(), "14400");
    EXPECT_EQ(choice->currentIndex(), 2);
    EXPECT_TRUE(check->isChecked());
    EXPECT_TRUE(r1->isChecked());
    EXPECT_FALSE(r0->isChecked());

    const struct {
        const char* kind;
        std::function<void()> change;
        std::function<bool()> read;
    } cases[] = {
        {"edit", [&] { QTest::keyClicks(edit, "7"); }, [&] { return v.text == "12.57"; }},
        {"editable combo", [&] { editable->setEditText("/dev/ttyS0"); },
         [&] { return v.editableText == "/dev/ttyS0"; }},
        {"fixed combo", [&] { fixed->setCurrentIndex(1); }, [&] { return v.fixedText == "9600"; }},
        {"choice", [&] { choice->setCurrentIndex(0); }, [&] { return v.choice == 0; }},
        {"check", [&] { check->click(); }, [&] { return !v.check; }},
        {"radio", [&] { r0->click(); }, [&] { return v.radio == 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const int before = edits;
        c.change();
        EXPECT_GE(edits, before + 1);
        EXPECT_TRUE(c.read());
    }
    // And back: the values as they are now fill the controls again without an edit.
    const int before = edits;
    v = Values{};
    binder.Fill();
    EXPECT_EQ(edits, before);
    binder.Read();
    EXPECT_EQ(v.text, "12.5");
    EXPECT_EQ(v.choice, 2);
    EXPECT_EQ(v.radio, 1);
}

}  // namespace
}  // namespace tarvik::ui
