#include "standalone/automation/TourScript.h"
#include "core/DataLocation.h"
#include "standalone/AudioTabComponent.h"

#include <gtest/gtest.h>

namespace
{
using namespace tinplate;

/** A scratch folder holding the layouts a standalone application can be installed in. */
struct InstallTrees : ::testing::Test
{
    juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("tinplate-data-location", "", false);

    ~InstallTrees() override { root.deleteRecursively(); }

    juce::File file (const juce::String& path, const juce::String& text = "x")
    {
        auto f = root.getChildFile (path);
        f.getParentDirectory().createDirectory();
        f.replaceWithText (text);
        return f;
    }

    juce::File dataFolder (const juce::String& path)
    {
        file (path + "/samples/Full_Drums_120.wav");
        file (path + "/Resources/demo_script_1.json", R"({"name": "Tour of )" + path + R"(", "steps": []})");
        return root.getChildFile (path);
    }
};
} // namespace

TEST_F (InstallTrees, EachLayoutFindsItsOwnLoopsAndTours)
{
    // A package: /usr/bin/tinplate with its data in /usr/share/tinplate, started through PATH, so JUCE's
    // application file is a name in the working folder that leads nowhere.
    const auto packaged = dataFolder ("usr/share/tinplate");
    const auto packagedExe = file ("usr/bin/tinplate");
    // make run's copy in ~/.local/share/Tinplate with its data beside it, and a build tree below the sources.
    const auto userCopy = dataFolder ("home/.local/share/Tinplate");
    const auto userExe = file ("home/.local/share/Tinplate/Tinplate");
    const auto sources = dataFolder ("src");
    const auto buildExe = file ("src/build/Tinplate_artefacts/Release/Standalone/Tinplate");
    // A bin/ folder without a share/tinplate beside it is no package: its data is searched for as before.
    const auto looseExe = file ("opt/bin/tinplate");
    dataFolder ("opt/bin");
    const auto nowhere = root.getChildFile ("cwd/tinplate");

    struct Case
    {
        const char* layout;
        juce::File executable, applicationFile, data;
    };
    const Case cases[] = {
        { "package started through PATH", packagedExe, nowhere, packaged },
        { "package started by full path", packagedExe, packagedExe, packaged },
        { "make run copy started through PATH", userExe, nowhere, userCopy },
        { "make run copy", userExe, userExe, userCopy },
        { "build tree", buildExe, buildExe, sources },
        { "bin folder without share/tinplate", looseExe, looseExe, root.getChildFile ("opt/bin") },
    };
    for (const auto& c : cases)
    {
        const auto start = dataSearchStart (c.executable, c.applicationFile);
        EXPECT_EQ (AudioTabComponent::findSampleFolderFrom (start), c.data.getChildFile ("samples")) << c.layout;
        const auto tours = findTourScripts (start);
        ASSERT_EQ (tours.size(), 1u) << c.layout;
        EXPECT_EQ (tours[0].displayName, "Tour of " + c.data.getRelativePathFrom (root)) << c.layout;
    }
}
