#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/ResourcePaths.h"

namespace {

namespace fs = std::filesystem;

// An installed layout in a scratch folder: PREFIX/bin/ for the executable, PREFIX/share/velmora/
// for the data, each holding the files a case asks for.
class InstalledLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    prefix = fs::absolute("resource-paths-" + std::to_string(getpid()));
    fs::remove_all(prefix);
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share" / "velmora");
  }
  void TearDown() override { fs::remove_all(prefix); }

  void Put(const fs::path& path) { std::ofstream(path) << "x"; }
  std::string BinDir() const { return (prefix / "bin").string() + "/"; }
  std::string Installed(const std::string& name) const {
    return BinDir() + "../share/velmora/" + name;
  }

  fs::path prefix;
};

TEST_F(InstalledLayout, TheProgramsOwnCopyBeatsTheInstalledOneWhichBeatsTheBuildFolder) {
  struct Case {
    bool beside, installed;
    std::string program, resource, icon;  // expected BesideProgramIn, ResourcePathIn,
                                          // WorkingOrInstalledIn
  };
  const std::string name = "probe-resource.bin";
  const std::string compiledIn = std::string(VELMORA_OUTPUT_DIR) + "/" + name;
  const Case cases[] = {
      {true, true, BinDir() + name, BinDir() + name, Installed(name)},
      // The build tree's copy beside the program is not the working folder's.
      {true, false, BinDir() + name, BinDir() + name, name},
      {false, true, Installed(name), Installed(name), Installed(name)},
      // Nothing anywhere: the names an error message would show.
      {false, false, BinDir() + name, compiledIn, name},
  };
  for (const Case& c : cases) {
    fs::remove(prefix / "bin" / name);
    fs::remove(prefix / "share" / "velmora" / name);
    if (c.beside) Put(prefix / "bin" / name);
    if (c.installed) Put(prefix / "share" / "velmora" / name);
    SCOPED_TRACE(testing::Message() << "beside " << c.beside << ", installed " << c.installed);
    EXPECT_EQ(BesideProgramIn(BinDir(), name), c.program);
    EXPECT_EQ(ResourcePathIn(BinDir(), name), c.resource);
    EXPECT_EQ(WorkingOrInstalledIn(BinDir(), name), c.icon);
  }
  // The working folder's copy comes first for resources; the program's own files ignore it.
  Put(name);
  Put(prefix / "share" / "velmora" / name);
  EXPECT_EQ(ResourcePathIn(BinDir(), name), name);
  EXPECT_EQ(WorkingOrInstalledIn(BinDir(), name), name);
  EXPECT_EQ(BesideProgramIn(BinDir(), name), Installed(name));
  fs::remove(name);
  // Without the executable's folder only the working folder is left.
  EXPECT_EQ(BesideProgramIn("", name), name);
}

TEST_F(InstalledLayout, FontBinIsReadFromTheFixedPathUnlessOnlyTheInstalledCopyExists) {
  const std::string fixedPath = (prefix / "build-output" / "font.bin").string();
  EXPECT_EQ(FontBinPathIn(BinDir(), fixedPath), fixedPath) << "neither: the fixed path";
  Put(prefix / "share" / "velmora" / "font.bin");
  EXPECT_EQ(FontBinPathIn(BinDir(), fixedPath), Installed("font.bin"));
  EXPECT_EQ(FontBinPathIn("", fixedPath), fixedPath);
  fs::create_directories(prefix / "build-output");
  Put(fixedPath);
  EXPECT_EQ(FontBinPathIn(BinDir(), fixedPath), fixedPath) << "the fixed path first";
  // The running tests' own build: the compiled-in path exists and is the one used.
  EXPECT_EQ(FontBinPath(), std::string(kFontBinPath));
}

}  // namespace
