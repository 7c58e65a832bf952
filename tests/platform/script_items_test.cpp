// The packed list of a key file's items: every kind of item comes back as it
// went in, in order; a text that is no key is refused; shots can be dropped
// and a list cut short.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/keys/script_items.h"

namespace knifeedge {
namespace {

using K = ScriptItem::Kind;

TEST(ScriptItems, EveryKindOfItemComesBackAsItWentIn) {
    const std::vector<ScriptItem> items = {
        {K::key, "a", false},          {K::key, "a", true},           {K::shot, "", false},
        {K::key, "\r", false},         {K::key, "\xFF", true},        {K::key, std::string(1, '\0'), false},
        {K::key, {'\0', 'H'}, true},   {K::key, {'\0', '\x86'}, false}, {K::key, {'\0', '\0'}, false},
        {K::key, "", false},           {K::shot, "", false},
    };
    ScriptItems packed;
    for (const ScriptItem& item : items) packed.push_back(item);
    ASSERT_EQ(packed.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(packed[i], items[i]) << i;
        EXPECT_EQ(packed.is_shot(i), items[i].kind == K::shot) << i;
        EXPECT_EQ(packed.is_ahead(i), items[i].ahead) << i;
    }
    EXPECT_EQ(std::vector<ScriptItem>(packed.begin(), packed.end()), items);
}

TEST(ScriptItems, ATextThatIsNoKeyIsRefused) {
    ScriptItems packed;
    for (const std::string& text : {std::string("ab"), std::string("a\0", 2), std::string("\0Hx", 3)})
        EXPECT_THROW(packed.push_back({K::key, text, false}), std::invalid_argument) << text;
    EXPECT_TRUE(packed.empty());
}

TEST(ScriptItems, ShotsDroppedAndTheListCutShort) {
    ScriptItems packed = {{K::shot, "", false}, {K::key, "1", false}, {K::shot, "", false},
                          {K::key, "2", true},  {K::key, "3", false}};
    packed.remove_shots();
    EXPECT_EQ(packed, (ScriptItems{{K::key, "1", false}, {K::key, "2", true}, {K::key, "3", false}}));
    packed.keep_first(5);
    EXPECT_EQ(packed.size(), 3u);
    packed.keep_first(2);
    EXPECT_EQ(packed, (ScriptItems{{K::key, "1", false}, {K::key, "2", true}}));
}

}  // namespace
}  // namespace knifeedge
