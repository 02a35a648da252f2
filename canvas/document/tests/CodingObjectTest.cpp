/*
 * Checks the registry that turns an identifier into a new object. A registrar ties an identifier
 * to a class, and createObjectFromName looks it up; the small classes here differ only in
 * className, which shows which factory ran. Tests that register classes use identifiers of their
 * own, so they do not disturb one another.
 */
#include "canvas/document/CodingObject.h"

#include "canvas/document/CodingClassRegistrar.h"
#include "canvas/graphics/Graphic.h"

#include <gtest/gtest.h>
#include <memory>
#include <typeinfo>

namespace {

class FirstKind : public CodingObject {
public:
    std::string className() const override { return "first"; }
};

class SecondKind : public CodingObject {
public:
    std::string className() const override { return "second"; }
};

// Takes ownership of the new object, so each test frees what it creates; an unknown identifier
// gives null.
std::unique_ptr<CodingObject> Create(const std::string& id)
{
    return std::unique_ptr<CodingObject>(CodingObject::createObjectFromName(id));
}

TEST(CodingObjectRegistry, FindsOnlyTheExactIdentifier)
{
    CodingClassRegistrar<FirstKind> registrar("registry_probe");
    struct Case {
        const char* id;
        bool found;
    };
    // The near misses differ by one capital letter or one trailing space: the lookup neither folds
    // case nor trims.
    for (const Case& c : {Case{"registry_probe", true}, Case{"Registry_probe", false},
             Case{"registry_probe ", false}, Case{"never_registered", false}, Case{"", false}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Create(c.id) != nullptr, c.found);
    }
}

TEST(CodingObjectRegistry, LaterRegistrationReplacesTheFactory)
{
    CodingClassRegistrar<FirstKind> first("replaced_probe");
    EXPECT_EQ(Create("replaced_probe")->className(), "first");
    // The first registrar is still alive here, so the later registration wins while both exist.
    CodingClassRegistrar<SecondKind> second("replaced_probe");
    EXPECT_EQ(Create("replaced_probe")->className(), "second");
}

TEST(CodingObjectRegistry, EveryLookupReturnsANewObject)
{
    CodingClassRegistrar<FirstKind> registrar("distinct_probe");
    auto a = Create("distinct_probe");
    auto b = Create("distinct_probe");
    ASSERT_TRUE(a && b);
    // Both objects are still held, so equal addresses could not come from reused memory.
    EXPECT_NE(a.get(), b.get());
}

TEST(CodingObjectRegistry, RunTimeClassesCreateTheirKinds)
{
    CodingObject::RegisterRunTimeClasses();
    CodingObject::RegisterRunTimeClasses(); // a second call changes nothing
    struct Case {
        const char* id;
        int type;
    };
    for (const Case& c : {Case{"pen_graphic", GRAPHIC_PEN}, Case{"group_graphic", GRAPHIC_GROUP}}) {
        SCOPED_TRACE(c.id);
        auto object = Create(c.id);
        auto* graphic = dynamic_cast<Graphic*>(object.get());
        ASSERT_NE(graphic, nullptr);
        EXPECT_EQ(graphic->type, c.type);
        // Both kinds report the same className, so it cannot tell graphics apart; the type member
        // does.
        EXPECT_EQ(graphic->className(), "LxTelmir::Color");
    }
    EXPECT_EQ(Create("Pen_graphic"), nullptr);

    // The page writes "graphic" for its root; it comes back as a rectangle, like "rect_graphic".
    auto root = Create("graphic");
    auto rect = Create("rect_graphic");
    ASSERT_TRUE(root && rect);
    // Applied to the objects and not the pointers, typeid compares their actual classes.
    EXPECT_EQ(typeid(*root), typeid(*rect));
    EXPECT_EQ(dynamic_cast<Graphic*>(root.get())->type, GRAPHIC_PATH);
}

} // namespace
