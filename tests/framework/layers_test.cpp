// The program's layers, as the #include lines of its sources have them:
// app builds on view, view on the framework, the game and the resources;
// inside the framework each folder builds on the ones made before it in
// framework/CMakeLists.txt. The build's include folders (cmake/Headers.cmake)
// already hold each library to the headers of what it links; this holds the
// links to the drawing. An include against the order fails here even where
// a link added against the order would let it compile, and so do a
// framework folder outside the order and Qt in the game.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The framework's folders, lowest first: the order framework/CMakeLists.txt
// makes their libraries in.
std::vector<std::string> FrameworkOrder(const fs::path& root)
{
    std::vector<std::string> order;
    std::ifstream in(root / "framework" / "CMakeLists.txt");
    const std::regex part(R"(^corvastin_framework_part\((\w+))");
    for (std::string line; std::getline(in, line);)
        if (std::smatch match; std::regex_search(line, match, part))
            order.push_back(match[1]);
    return order;
}

// What each top folder's files may include of ours, besides their own folder.
const std::map<std::string, std::vector<std::string>> kTopUses = {
    {"game", {}},
    {"framework", {}},
    {"res", {"framework/core"}},
    {"view", {"framework", "game", "res"}},
    {"app", {"framework", "game", "res", "view"}},
};

bool StartsWith(const std::string& path, const std::string& prefix)
{
    return path == prefix || path.rfind(prefix + "/", 0) == 0;
}

std::string FrameworkFolder(const std::string& path)
{
    const std::string rest = path.substr(std::string("framework/").size());
    return rest.substr(0, rest.find('/'));
}

// Why `from` (a file, from the root) may not include `to`; empty when it may.
std::string Wrong(const std::vector<std::string>& order, const std::string& from, const std::string& to)
{
    const std::string top = from.substr(0, from.find('/'));
    const std::string target = to.substr(0, to.find('/'));
    if (target != top) {
        const auto& uses = kTopUses.at(top);
        const bool allowed = std::any_of(uses.begin(), uses.end(),
                                         [&](const std::string& use) { return StartsWith(to, use); });
        return allowed ? std::string() : top + " does not build on " + to.substr(0, to.rfind('/'));
    }
    if (top != "framework")
        return {};
    const auto rank = [&](const std::string& folder) {
        return std::find(order.begin(), order.end(), folder) - order.begin();
    };
    const std::string lower = FrameworkFolder(from);
    const std::string higher = FrameworkFolder(to);
    if (rank(higher) > rank(lower))
        return "framework/" + lower + " comes before framework/" + higher;
    return {};
}

// Every include of the tree under `root` against the layers, as
// "file: include (why)"; a framework folder outside the order is one too.
std::vector<std::string> Violations(const fs::path& root)
{
    std::vector<std::string> found;
    const std::vector<std::string> order = FrameworkOrder(root);
    if (fs::is_directory(root / "framework"))
        for (const auto& entry : fs::directory_iterator(root / "framework"))
            if (entry.is_directory()
                && std::find(order.begin(), order.end(), entry.path().filename()) == order.end())
                found.push_back("framework/" + entry.path().filename().string()
                                + ": a folder outside the order");
    const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    const std::regex qtInclude(R"re(^\s*#\s*include\s*<Q)re");
    for (const auto& [top, uses] : kTopUses) {
        if (!fs::is_directory(root / top))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
                continue;
            const std::string from = fs::relative(entry.path(), root).generic_string();
            std::ifstream in(entry.path());
            for (std::string line; std::getline(in, line);) {
                std::smatch match;
                if (top == "game" && std::regex_search(line, qtInclude))
                    found.push_back(from + ": " + line + " (the game has no Qt)");
                if (!std::regex_search(line, match, include))
                    continue;
                const std::string to = match[1];
                if (to.find('/') == std::string::npos || !kTopUses.contains(to.substr(0, to.find('/'))))
                    continue; // a generated or a third party's header
                if (const std::string why = Wrong(order, from, to); !why.empty())
                    found.push_back(from + ": " + to + " (" + why + ")");
            }
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

TEST(Layers, TheSourcesIncludeOnlyWhatTheirLayerBuildsOn)
{
    EXPECT_EQ(Violations(CORVASTIN_SOURCE_DIR), std::vector<std::string>());
}

class LayersOfATree : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path()
                 / ("corvastin-layers-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_root);
    }
    void TearDown() override { fs::remove_all(m_root); }

    void Write(const std::string& path, const std::string& text)
    {
        fs::create_directories((m_root / path).parent_path());
        std::ofstream(m_root / path) << text;
    }

    fs::path m_root;
};

TEST_F(LayersOfATree, FindsEachIncludeAgainstTheOrder)
{
    Write("framework/CMakeLists.txt", "corvastin_framework_part(core Qt6::Gui)\n"
                                      "corvastin_framework_part(dialogs corvastin_framework_core)\n"
                                      "corvastin_framework_part(docview corvastin_framework_dialogs)\n");
    // What the real tree does, each once: nothing to find.
    Write("framework/dialogs/message_box.cpp",
          "#include \"framework/dialogs/message_box.h\"\n#include \"framework/core/resources.h\"\n");
    Write("view/board.cpp", "#include \"framework/docview/view.h\"\n#include \"game/board.h\"\n");
    Write("res/strings.cpp", "#include \"framework/core/constants.h\"\n#include \"res/tables.h\"\n");
    Write("game/board.cpp", "#include \"game/board.h\"\n#include <vector>\n");
    Write("app/main.cpp", "#include \"app/app.h\"\n#include \"moc_app.cpp\"\n");
    EXPECT_EQ(Violations(m_root), std::vector<std::string>());

    Write("framework/dialogs/modal_owner.cpp", "  #  include \"framework/docview/application.h\"\n");
    Write("framework/core/resources.cpp", "#include \"res/resource.h\"\n");
    Write("framework/widgets/x.h", "");
    Write("res/menu.cpp", "#include \"framework/dialogs/dialog.h\"\n");
    Write("view/board.h", "#include \"app/app.h\"\n");
    Write("game/rules.h", "#include <QString>\n");
    EXPECT_EQ(Violations(m_root), (std::vector<std::string>{
                                      "framework/core/resources.cpp: res/resource.h (framework does not build on res)",
                                      "framework/dialogs/modal_owner.cpp: framework/docview/application.h "
                                      "(framework/dialogs comes before framework/docview)",
                                      "framework/widgets: a folder outside the order",
                                      "game/rules.h: #include <QString> (the game has no Qt)",
                                      "res/menu.cpp: framework/dialogs/dialog.h (res does not build on framework/dialogs)",
                                      "view/board.h: app/app.h (view does not build on app)",
                                  }));
}

} // namespace
