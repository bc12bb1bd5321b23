// Ownership of components: an owner frees what it owns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes.h"

namespace {

// Destruction order shared by every Probe; each test clears it first.
std::vector<std::string> Freed;

class Probe : public TComponent {
public:
    Probe(TComponent* AOwner, std::string Tag) : TComponent(AOwner), FTag(std::move(Tag)) {}
    ~Probe() override { Freed.push_back(FTag); }

private:
    std::string FTag;
};

}  // namespace

// "form" comes first because Probe's destructor body runs before the TComponent base frees what it
// owns; then "label", added last, goes before "panel", whose own "button" follows it.
TEST(Component, OwnerFreesOwnedComponentsLastFirstAndNested) {
    Freed.clear();
    auto* Form = new Probe(nullptr, "form");
    auto* Panel = new Probe(Form, "panel");
    new Probe(Panel, "button");
    new Probe(Form, "label");
    EXPECT_EQ(Panel->Owner(), Form);
    delete Form;
    EXPECT_EQ(Freed, (std::vector<std::string>{"form", "label", "panel", "button"}));
}

TEST(Component, ComponentFreedEarlyLeavesItsOwner) {
    Freed.clear();
    auto* Form = new Probe(nullptr, "form");
    auto* Early = new Probe(Form, "early");
    new Probe(Form, "late");
    // Deleted before its owner, so the owner's later frees must skip it.
    delete Early;
    delete Form;  // must not free "early" a second time
    EXPECT_EQ(Freed, (std::vector<std::string>{"early", "form", "late"}));
}
