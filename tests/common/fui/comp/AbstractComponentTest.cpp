/*
 * Builds a component from a display tree and checks which named children its registry can find,
 * then checks the answers when there is no tree.
 */
#include <gtest/gtest.h>

#include <memory>

#include "common/fui/comp/AbstractComponent.h"
#include "platform/ui/Label.h"

namespace {

class Panel : public common::AbstractComponent {
  public:
    // With an empty name the component takes the name of the tree; a given name wins, as the
    // second build in the test below shows.
    void build(platform::DisplayContainerPtr tree, const std::string& name = {}) {
        initUiKitComps(tree, name);
    }
};

TEST(AbstractComponent, RegistersTheTreesNamedChildrenWithoutAddingTheTree) {
    auto tree = std::make_shared<platform::Sprite>();
    tree->setName("root");
    auto inner = std::make_shared<platform::Sprite>();
    inner->setName("grpInner");
    auto label = std::make_shared<platform::Label>("x");
    label->setName("labName");
    inner->addChild(label);
    tree->addChild(inner);
    auto plain = std::make_shared<platform::Sprite>();
    plain->setName("background");
    tree->addChild(plain);

    Panel p;
    p.build(tree);
    EXPECT_EQ(p.sprite(), tree);
    EXPECT_EQ(p.componentName(), "root");
    EXPECT_EQ(p.comps()->getLab("labName"), label.get());
    EXPECT_EQ(p.comps()->getDispCont("grpInner"), inner.get());
    EXPECT_EQ(p.comps()->getDispObj("background"), nullptr);  // no known prefix
    // The tree is kept as sprite() but does not become a child of the panel.
    EXPECT_EQ(p.numChildren(), 0);
    p.build(tree, "Panel");
    EXPECT_EQ(p.componentName(), "Panel");
}

TEST(AbstractComponent, WithoutATreeEveryLookupAnswersNull) {
    Panel p;
    // comps() can be used even before the first build.
    EXPECT_EQ(p.comps()->getLab("labName"), nullptr);
    p.build(nullptr);
    EXPECT_EQ(p.sprite(), nullptr);
    EXPECT_EQ(p.componentName(), "");
    EXPECT_EQ(p.comps()->getDispObj("grpAny"), nullptr);
}

}  // namespace
