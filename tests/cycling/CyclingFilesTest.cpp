// Cycles authored in scene files: the older key names load as the same fields, a file that gives
// a field under both names is refused naming both, and a property the shader lacks is refused
// naming the file, the object and the field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "cycling/VantrelGlobalController.h"
#include "engine/EngineScene.h"
#include "engine/io/FieldCodec.h"
#include "engine/io/LoadError.h"
#include "engine/io/SceneLoader.h"
#include "scripts/GameTypes.h"

namespace tl::test {
namespace cycling_files_test {

namespace fs = std::filesystem;

// Runs the real loader on a scene file written to a temporary directory, which serves as the
// loader's root and is removed after each test.
class CyclingFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGameTypes();
    // The process id and the test's name keep directories apart, so tests running at the same time
    // in several processes do not overwrite or remove each other's files.
    root = fs::temp_directory_path() / ("treadline-cycling-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root / "scenes");
  }
  void TearDown() override { fs::remove_all(root); }

  // A scene with a sun and a controller whose component entry is `controller` (JSON fields).
  std::unique_ptr<Scene> Load(const std::string& controller) {
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the loader opens it. The closing text ends, in order, the component, its list, the
    // object, the object list and the root.
    std::ofstream(root / "scenes/Cycles.json") << R"({"objects": [
      {"name": "Sun", "components": [{"type": "Light"}]},
      {"name": "Cycler", "components": [{"type": "VantrelGlobalController", )" + controller + "}]}]}";
    auto scene = MakeScene();
    SceneLoader(root).LoadSceneAsset("scenes/Cycles.json", *scene);
    return scene;
  }
  // Returns the loader's message, or "loaded" when nothing was refused, so a case that loads by
  // mistake fails its searches with that word in the output. Exceptions other than LoadError are
  // not caught and fail the test.
  std::string LoadFailure(const std::string& controller) {
    try {
      Load(controller);
    } catch (const LoadError& e) {
      return e.what();
    }
    return "loaded";
  }
  // Writes the loaded cycles back to JSON through the field's own description, which lets two
  // scenes be compared whole and shows which key names are written.
  static nlohmann::json Cycles(Scene& scene) {
    auto* c = scene.Find("Cycler")->GetComponent<VantrelGlobalController>();
    return WriteField(*TypeOf<VantrelGlobalController>().Field("cycles"), c);
  }

  fs::path root;
};

const char* kSky = R"({"shaderName": "Sky", "materials": ["Sky"], "shaderPropertyGroups": {"groupName": "Sky",
  "properties": [{"name": "_SkyColor", "type": "Color", "colorDefault": [0.2, 0.3, 0.6, 1]},
                 {"name": "_Exponent", "type": "Float", "floatDefault": 1.5}]}})";

// The two texts share the step's common part and differ only in key names: _cycles for cycles,
// duration for transitionTime, updateInterval for transitionTimeStep and delay for time.
TEST_F(CyclingFiles, OlderKeyNamesLoadAsTheSameFields) {
  const std::string step = std::string(R"("name": "Dusk", "shaderDataList": [)") + kSky +
                           R"(], "lightIntensity": 0.4, "lightColor": [1, 0.5, 0.3, 1])";
  auto older = Load(R"("_cycles": [{"name": "Day", "light": "Sun", "repeat": 3, "steps": [{)" + step +
                    R"(, "duration": 40, "updateInterval": 0.25, "delay": 12}]}])");
  auto newer = Load(R"("cycles": [{"name": "Day", "light": "Sun", "repeat": 3, "steps": [{)" + step +
                    R"(, "transitionTime": 40, "transitionTimeStep": 0.25, "time": 12}]}])");
  EXPECT_EQ(Cycles(*older), Cycles(*newer));
  // Equality alone would also hold if both loads dropped these fields, so the values are read
  // directly as well.
  const auto& s = older->Find("Cycler")->GetComponent<VantrelGlobalController>()->cycles.at(0).steps.at(0);
  EXPECT_EQ(s.transitionTime, 40);
  EXPECT_EQ(s.transitionTimeStep, 0.25f);
  EXPECT_EQ(s.time, 12);
  EXPECT_EQ(Cycles(*older)[0]["steps"][0].count("duration"), 0u) << "written under the current name";
}

// The name becomes part of the test's name, controller is the JSON given to Load, and expect lists
// fragments that must all occur in the message, in whatever order.
struct RefusedCase {
  const char* name;
  std::string controller;
  std::vector<std::string> expect;
};
// GoogleTest finds this by argument lookup and prints the case's name instead of the bytes of the
// struct.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class CyclingFilesRefused : public CyclingFiles, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(CyclingFilesRefused, NamesTheFileTheObjectAndTheField) {
  const std::string message = LoadFailure(GetParam().controller);
  for (const std::string& part : GetParam().expect) EXPECT_NE(message.find(part), std::string::npos) << message;
}

// Wraps the fields in one cycle with one step, so the paths in messages begin with
// cycles[0].steps[0].
std::string OneStep(const std::string& fields) {
  return R"("cycles": [{"light": "Sun", "steps": [{)" + fields + "}]}]";
}
// The surrounding record pairs the Sky shader with the Sky material, as in the loading test above,
// so the property passed in is the only thing left to refuse.
std::string SkyProperty(const std::string& property) {
  return OneStep(R"("shaderDataList": [{"shaderName": "Sky", "materials": ["Sky"],
                    "shaderPropertyGroups": {"properties": [)" + property + "]}}]");
}

// Most cases change one detail of input that otherwise loads: _SkyColor is accepted as a Color and
// refused as a Float, and _Exponent appears with a keyword or type that does not fit. The function
// at the end turns each name into a test name, so names must be unique and use only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, CyclingFilesRefused,
    ::testing::Values(
        RefusedCase{"BothNamesOfACycleField", R"("cycles": [], "_cycles": [])",
                    {"scenes/Cycles.json", "Cycler", "\"cycles\" and its older name \"_cycles\" are both given"}},
        RefusedCase{"BothNamesOfAStepField", OneStep(R"("time": 1, "delay": 2)"),
                    {"scenes/Cycles.json", "Cycler", "VantrelGlobalController.cycles",
                     "\"time\" and its older name \"delay\" are both given"}},
        RefusedCase{"PropertyTheShaderLacks", SkyProperty(R"({"name": "_SkyColour", "type": "Color"})"),
                    {"scenes/Cycles.json", "Cycler", "VantrelGlobalController",
                     "cycles[0].steps[0].shaderDataList[0].shaderPropertyGroups.properties[0].name",
                     "no colour property \"_SkyColour\""}},
        RefusedCase{"PropertyOfTheWrongKind", SkyProperty(R"({"name": "_SkyColor", "type": "Float"})"),
                    {"Cycler", "properties[0].name", "no number property \"_SkyColor\""}},
        RefusedCase{"KeywordTheShaderLacks", SkyProperty(R"({"name": "_Exponent", "type": "Bool", "keyword": "_GLOW"})"),
                    {"Cycler", "properties[0].keyword", "no keyword \"_GLOW\""}},
        RefusedCase{"TypeOfNoKnownKind", SkyProperty(R"({"name": "_Exponent", "type": "Vector"})"),
                    {"Cycler", "properties: [0]: type", "expected one of \"Float\", \"Bool\" or \"Color\", got \"Vector\""}},
        RefusedCase{"UnknownMaterial", OneStep(R"("shaderDataList": [{"shaderName": "Lit", "materials": ["Nope"]}])"),
                    {"Cycler", "shaderDataList[0].materials[0]", "no material \"Nope\""}},
        RefusedCase{"MaterialOfAnotherShader",
                    OneStep(R"("shaderDataList": [{"shaderName": "Lit", "materials": ["Sky"]}])"),
                    {"Cycler", "materials[0]", "uses Sky, not the shader \"Lit\""}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace cycling_files_test
}  // namespace tl::test
