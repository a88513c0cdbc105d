// The web agent's runs against stand-ins of the web, the signatures, the shell
// and the system: request tasks, downloads, the updater with its commit and
// roll-back, and the uploads of the maintenance run.
#include "webagent/duzovuzadi_app.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/recording_shell.h"
#include "common/scripted_ui.h"
#include "common/test_env.h"
#include "support/files_edge.h"
#include "support/log.h"
#include "support/profile_edge.h"
#include "support/registry.h"
#include "webagent/agent_fakes.h"

namespace {

using vm::RegRoot;
using vmtest::ScopedRegValue;
using vmtest::ScopedTempDir;

// The fixture points this key's "Common AppData" value at a temporary folder, so the agent's data
// folder is created under it.
constexpr const char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr const char kServer[] = "http://updates.test:8123";
// The update list's address is the server, then the language read from the registry ("en"), then
// "/updates/updateversions.xml". Its signature is fetched from the same address plus ".sig".
constexpr const char kListUrl[] = "http://updates.test:8123/en/updates/updateversions.xml";
// The fixture creates an empty value named by kPackedProduct under this key, and a PackageName
// under that product's SourceList key. From these the agent gets the package name that
// "UseOrgPkgName" entries in the list resolve to.
constexpr const char kUpgradeCodes[] =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\UpgradeCodes\\4C1E07A2B95D3F6081CA2E47D9B0536F";
constexpr const char kPackedProduct[] = "1D2C3B4A5F6E7D8C9B0A1F2E3D4C5B6A";
// Text files (rule results, batch files) end their lines as the system does.
#if defined(_WIN32)
const std::string kEol = "\r\n";
#else
// The expected result files and batch files end their lines with this.
const std::string kEol = "\n";
#endif

// local is the file's name inside the data folder and url is where it is fetched. cmd, if set,
// becomes the file's ShellCmd.
struct ListedFile {
  std::string local;
  std::string url;
  const char* cmd = nullptr;
};

// Builds one list section. Every tag is closed by "</>", and Num is the number of files. For
// example, one file with no command gives Num 1 and a single File block without a ShellCmd line.
std::string Section(const char* type, const char* version, const std::vector<ListedFile>& files) {
  std::string s = std::string("<Section>\n<Type>") + type + "</>\n<Version>" + version + "</>\n<Num>" +
                  std::to_string(files.size()) + "</>\n";
  for (const ListedFile& f : files) {
    s += "<File>\n<LocalName>" + f.local + "</>\n<WebPath>" + f.url + "</>\n";
    if (f.cmd != nullptr) s += std::string("<ShellCmd>") + f.cmd + "</>\n";
    s += "</File>\n";
  }
  return s + "</Section>\n";
}

// The list starts with a '#' comment line, which the reader skips, and then SectionNum, the number
// of sections that follow.
std::string List(const std::vector<std::string>& sections) {
  std::string s = "# update list\n<SectionNum>" + std::to_string(sections.size()) + "</>\n";
  for (const std::string& section : sections) s += section;
  return s;
}

class AgentTest : public ::testing::Test {
 protected:
  // Members are built before this body runs, so the registry values and the fakes are already in
  // place. The body then writes every Config.ini switch as off and checks that ReadRegData
  // succeeds, as the agent needs before a run.
  AgentTest() {
    vm::SetDebugLevel(1);  // the bar's own level, which it hands the agent
    vm::CreateOneDir((common_.path() + "\\Velmarin").c_str());
    Switches(0, 0, 0);
    EXPECT_EQ(app_.ReadRegData(), 1);  // what a maintenance run reads first
  }

  std::string Data(const std::string& name) const { return common_.path() + "\\Velmarin\\" + name; }
  std::string User(const std::string& name) const { return log_.folder() + "\\" + name; }
  // Each argument is written as its decimal text under [General] in the user's Config.ini, so 1
  // turns the switch on and 0 turns it off.
  void Switches(int report, int statistics, int autoUpdate) {
    const std::string config = User("Config.ini");
    vm::ProfileWriteString(config.c_str(), "General", "ReportParserError", std::to_string(report).c_str());
    vm::ProfileWriteString(config.c_str(), "General", "SendStatistics", std::to_string(statistics).c_str());
    vm::ProfileWriteString(config.c_str(), "General", "AutoUpdate", std::to_string(autoUpdate).c_str());
  }
  std::string DataVersion() const {
    char v[128] = "";
    vm::ReadDataVersion(v, sizeof v);
    return v;
  }
  // Any name in the data folder ending in ".tmp", ".org" or ".part" fails the test, since the
  // update uses these suffixes for downloads, backups and partial writes. A name equal to the
  // suffix alone does not count.
  bool NoLeftovers() const {
    std::vector<vm::DirEntry> entries;
    vm::ListFolder((common_.path() + "\\Velmarin").c_str(), "*", entries);
    for (const vm::DirEntry& e : entries) {
      const std::string& n = e.name;
      for (const char* suffix : {".tmp", ".org", ".part"}) {
        const std::string s = suffix;
        if (n.size() > s.size() && n.compare(n.size() - s.size(), s.size(), s) == 0) {
          ADD_FAILURE() << "left behind: " << n;
          return false;
        }
      }
    }
    return true;
  }
  // The task file as the bar writes it, and the app's reading of it.
  void GiveTask(const std::vector<std::string>& lines) {
    // The task file starts with one comment line, and each entry after it is on its own line.
    std::string text = "# first empty line for utf8\n";
    for (const std::string& l : lines) text += l + "\n";
    const std::string path = User("Args.txt");
    vmtest::WriteFileBytes(path, text);
    // The arguments are the window 4660 (0x1234), debug level 1, no forced update, and the quoted
    // path of the task file. The reloads checked later go to window 4660.
    app_.ReadCommandLine({"4660", "1", "0", "\"" + path + "\""});
  }

  // Members are built in declaration order. So common_ exists before commonAppData_ takes its
  // path, and all the fakes and the shell seam are installed before app_ is built.
  ScopedTempDir common_;
  ScopedRegValue commonAppData_{RegRoot::LocalMachine, kShellFolders, "Common AppData", common_.path()};
  vmtest::ScopedLog log_;
  // AppVersion and DataVersion are what list sections are compared with: a section is handled only
  // if its version is newer than these.
  ScopedRegValue appVersion_{RegRoot::LocalMachine, vm::kProductKey, "AppVersion", "1.2.9"};
  ScopedRegValue dataVersion_{RegRoot::LocalMachine, vm::kProductKey, "DataVersion", "2009.05"};
  ScopedRegValue installDir_{RegRoot::LocalMachine, vm::kProductKey, "InstallDir", "C:\\V\\"};
  ScopedRegValue lang_{RegRoot::LocalMachine, vm::kProductKey, "Lang", "en"};
  ScopedRegValue server_{RegRoot::LocalMachine, vm::kProductKey, "WebUpdatePath", kServer};
  ScopedRegValue userId_{RegRoot::CurrentUser, vm::kProductKey, "UserId", "user 1&2"};
  // Sent as it stands in the stat= field of the statistics upload.
  ScopedRegValue stat_{RegRoot::CurrentUser, vm::kProductKey, "Stat", "0000000C270F040051B12C"};
  ScopedRegValue upgrade_{RegRoot::LocalMachine, kUpgradeCodes, kPackedProduct, ""};
  ScopedRegValue package_{RegRoot::LocalMachine,
                          std::string("SOFTWARE\\Classes\\Installer\\Products\\") + kPackedProduct + "\\SourceList",
                          "PackageName", "Velmarin.msi"};
  vmtest::FakeWeb web_;
  vmtest::FakeSignatures signatures_;
  vmtest::RecordingSystem system_;
  vmtest::RecordingShell shell_;
  vm::ScopedSeam<vm::ShellEdge> useShell_{shell_};
  vmtest::ScriptedUi ui_;
  vm::CDuzoVuzadiApp app_;
};

// ---- Request tasks ----

TEST_F(AgentTest, RequestTasksSendWhatTheTaskSaysAndWriteTheirResults) {
  // With the page "abc<b>42</b>xyz", the Skip entry moves past "<b>" and the Entry entry takes the
  // text up to "</b>", which gives "Carrier=42". The HttpErrCode entry only applies when the
  // request fails, and writes "Error=" with the status.
  vmtest::WriteFileBytes(User("Rules.xml"),
                         "<Rules>\n<Entry>\n<Type>Skip</>\n<Key><b></>\n<Name>x</>\n<Count>1</>\n"
                         "<OnSuccess>1</>\n</Entry>\n--\n<Entry>\n<Type>Entry</>\n<Key></b></>\n"
                         "<Name>Carrier</>\n<Count>0</>\n<OnSuccess>1</>\n</Entry>\n--\n<Entry>\n"
                         "<Type>HttpErrCode</>\n<Key>-</>\n<Name>Error</>\n<Count>0</>\n"
                         "<OnSuccess>0</>\n</Entry>\n");
  web_.Put("http://api.test:80/q?a=1", "line one\r\nline two");
  web_.Put("http://api.test:8080/carrier", "abc<b>42</b>xyz");
  web_.Put("http://api.test:80/status", "reason: bad password", 401);
  struct Case {
    const char* what;
    std::vector<std::string> task;
    int result;
    std::string object, postBody;
    bool post, authorization;
    uint16_t port;
    std::string resultFile;  // "-": none is written
  };
  // Task fields, in order: type, server, object, query or body, result file, rules file, then
  // authorization, where "no" means none. GET appends the fourth field to the object, and POST
  // sends it as the body. In the SILENT case the object "/q" has no page, so the fake answers 404:
  // the run returns -1 and writes nothing.
  const Case cases[] = {
      {"GET appends its query; DIRECT_RES writes status and lines",
       {"DIRECT_RES_GET", "http://api.test", "/q", "?a=1", User("Out.txt"), User("Rules.xml"), "no"},
       1,
       "/q?a=1",
       "",
       false,
       false,
       80,
       "200\nline one\nline two\n\n"},
      {"POST to an explicit port; PARSE_RES applies the rules",
       {"PARSE_RES_POST", "api.test:8080", "/carrier", "number=555", User("Out.txt"), User("Rules.xml"), "Basic abc"},
       1,
       "/carrier",
       "number=555",
       true,
       true,
       8080,
       "Carrier=42" + kEol},
      {"a refusal applies the failure entries",
       {"PARSE_RES_POST", "http://api.test", "/status", "status=hi", User("Out.txt"), User("Rules.xml"), "Basic xyzw"},
       -1,
       "/status",
       "status=hi",
       true,
       true,
       80,
       "Error=401" + kEol},
      {"SILENT writes nothing",
       {"SILENT_POST", "api.test", "/q", "?a=1", User("Out.txt"), User("Rules.xml"), "no"},
       -1,
       "/q",
       "?a=1",
       true,
       false,
       80,
       "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts without a result file, so the checks below see only what this case wrote.
    vm::DeleteFileUtf8(User("Out.txt").c_str());
    web_.sent.clear();
    system_.reloads.clear();
    GiveTask(c.task);
    EXPECT_EQ(app_.Run(), c.result);
    ASSERT_EQ(web_.sent.size(), 1u);
    const vm::HttpExchange& x = web_.sent[0];
    EXPECT_EQ(x.host, "api.test");
    EXPECT_EQ(x.port, c.port);
    EXPECT_EQ(x.post, c.post);
    EXPECT_EQ(x.object, c.object);
    EXPECT_EQ(x.body, c.postBody);
    // The Host header carries the port only when it is not 80.
    const std::string hostLine = c.port == 80 ? "Host: api.test\r\n" : "Host: api.test:8080\r\n";
    // Every request's headers begin with Content-Type and then Host, even for a GET, and end with
    // a blank line.
    EXPECT_EQ(x.headers.rfind("Content-Type: application/x-www-form-urlencoded\r\n" + hostLine, 0), 0u) << x.headers;
    EXPECT_EQ(x.headers.find("Authorization: ") != std::string::npos, c.authorization) << x.headers;
    EXPECT_EQ(x.headers.substr(x.headers.size() - 4), "\r\n\r\n");
    if (c.resultFile != "-") {
      EXPECT_EQ(vmtest::ReadFileBytes(User("Out.txt")), c.resultFile);
      EXPECT_EQ(system_.reloads, std::vector<uintptr_t>{4660});
    } else {
      EXPECT_FALSE(vm::PathExists(User("Out.txt").c_str()));
    }
    // No partial result file is left next to the result, whatever the outcome.
    EXPECT_FALSE(vm::PathExists((User("Out.txt") + ".part").c_str()));
  }
}

TEST_F(AgentTest, ConnectionFailureWritesNoResultAndTellsAUserWhoAsked) {
  // 0 makes the very first request fail to connect.
  web_.failFrom = 0;
  GiveTask({"DIRECT_RES_POST", "api.test", "/p", "a=1", User("Out.txt"), User("Rules.xml"), "no"});
  vmtest::CapturedBoxes boxes;
  EXPECT_EQ(app_.Run(), -1);
  EXPECT_FALSE(vm::PathExists(User("Out.txt").c_str()));
  EXPECT_TRUE(log_.Contains("CDuzoVuzadiApp::UpdateAction iSession.GetHttpConnection Error cannot connect"));
  // On a run the user did not ask for, the failure is only logged.
  EXPECT_TRUE(boxes.boxes().empty());
  // With forceUpdate set, the same failure also shows the user a message box.
  app_.forceUpdate = 1;
  EXPECT_EQ(app_.Run(), -1);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "Velmarin Duzovuzadi session error: cannot connect\n");
}

TEST_F(AgentTest, PrintWritesStatusAndBodyToItsOutput) {
  web_.Put("http://api.test:80/p", "hello");
  GiveTask({"PRINT_GET", "api.test", "/p"});
  const std::string outPath = User("stdout.txt");
  vm::FilePtr out = vm::OpenFileUtf8(outPath.c_str(), "wb");
  ASSERT_TRUE(out);
  // PRINT writes to whatever stream output points to, in the same form as a DIRECT_RES result:
  // status, the body lines, then an empty line.
  app_.output = out.get();
  EXPECT_EQ(app_.Run(), 1);
  // Closing the stream flushes it before the file is read back.
  out.reset();
  EXPECT_EQ(vmtest::ReadFileBytes(outPath), "200\nhello\n\n");
}

TEST_F(AgentTest, GetFileKeepsTheTargetUnlessTheServerAnswers200) {
  vmtest::WriteFileBytes(User("Got.bin"), "old");
  web_.Put("http://files.test/missing.bin", "<html>Not Found</html>", 404);
  // The content has a NUL byte and a CRLF, to show the download is written byte for byte.
  web_.Put("http://files.test/f.bin", std::string("new\0bytes\r\n", 11));
  GiveTask({"GET_FILE", "http://files.test/missing.bin", "/-", "?-", User("Got.bin")});
  // A 404 answer leaves the existing target as it was, logs the status, and posts no reload.
  EXPECT_EQ(app_.Run(), -1);
  EXPECT_EQ(vmtest::ReadFileBytes(User("Got.bin")), "old");
  EXPECT_TRUE(log_.Contains("CDuzoVuzadiApp:GetFile Error the server answered 404. Please try again later."));
  EXPECT_TRUE(system_.reloads.empty());

  GiveTask({"GET_FILE", "http://files.test/f.bin", "/-", "?-", User("Got.bin")});
  EXPECT_EQ(app_.Run(), 1);
  EXPECT_EQ(vmtest::ReadFileBytes(User("Got.bin")), std::string("new\0bytes\r\n", 11));
  EXPECT_EQ(system_.reloads, std::vector<uintptr_t>{4660});
}

TEST_F(AgentTest, CommandLine) {
  app_.ReadCommandLine({"12"});
  // With only one argument, the usage text is logged and no window is taken.
  EXPECT_TRUE(log_.Contains("Usage: Zivizoviro window DebugLevel ForceUpdate"));
  EXPECT_EQ(app_.window, 0u);

  // The bar's window comes as a signed 32-bit number and goes back as the handle.
  app_.ReadCommandLine({"-2147478988", "2", "16"});
  // The window arrives as a signed 32-bit decimal and is sign-extended. -2147478988 is 0x80001234
  // in 32 bits, which becomes 0xFFFFFFFF80001234 on a 64-bit build.
  EXPECT_EQ(app_.window, static_cast<uintptr_t>(static_cast<intptr_t>(-2147478988)));
  EXPECT_EQ(app_.debugLevel, 2);
  EXPECT_EQ(app_.forceUpdate, 16);

  // An unknown request type: no request, the maintenance run instead.
  GiveTask({"PARSE_RES_PUT", "api.test", "/p", "x=1", User("Out.txt"), User("Rules.xml"), "no"});
  EXPECT_TRUE(log_.Contains("Failed to parse args from " + User("Args.txt")));
  EXPECT_EQ(app_.task.kind, vm::TASK_NONE);
  // With no task, Run does the maintenance run instead. With every switch off and no forced
  // update, it sends nothing.
  EXPECT_EQ(app_.Run(), 1);
  EXPECT_TRUE(web_.sent.empty());
  EXPECT_FALSE(vm::PathExists(User("Out.txt").c_str()));
}

// ---- The updater ----

TEST_F(AgentTest, NewerSectionsInstallAndOthersArePassedOver) {
  // Only versions newer than the current ones are installed. Data 2009.05 equals DataVersion, so
  // Cmds.xml is skipped, while 2009.06 is installed. App 1.2.9 equals AppVersion and is skipped,
  // while 1.2.10 is newer, because versions are compared as numbers and not as text.
  vmtest::WriteFileBytes(Data("Lex.xml"), "old lex");
  web_.PutSigned("http://files.test/Lex.xml", "new lex");
  web_.PutSigned("http://files.test/Words.xml", "new words");
  web_.PutSigned("http://files.test/Velmarin.msi", "package");
  web_.PutSigned(
      kListUrl, List({Section("Data Files", "2009.05", {{"Cmds.xml", "http://files.test/Cmds.xml"}}),
                      Section("Data Files", "2009.06",
                              {{"Lex.xml", "http://files.test/Lex.xml"}, {"Words.xml", "http://files.test/Words.xml"}}),
                      Section("App Files", "1.2.9", {{"UseOrgPkgName", "http://files.test/Old.msi"}}),
                      Section("App Files", "1.2.10",
                              {{"UseOrgPkgName", "http://files.test/Velmarin.msi", "msiexec /i \"%s\" /qb"}})}));
  app_.window = 0x1234;
  app_.forceUpdate = 1;  // asked for by the user: no question before the installer
  vmtest::CapturedBoxes boxes;
  // forceUpdate makes the maintenance run check for updates even though AutoUpdate is off in
  // Config.ini.
  ASSERT_EQ(app_.MaintenanceRun(), 1);

  EXPECT_EQ(vmtest::ReadFileBytes(Data("Lex.xml")), "new lex");
  EXPECT_EQ(vmtest::ReadFileBytes(Data("Words.xml")), "new words");
  EXPECT_EQ(vmtest::ReadFileBytes(Data("Velmarin.msi")), "package");
  EXPECT_FALSE(vm::PathExists(Data("Cmds.xml").c_str()));
  EXPECT_EQ(DataVersion(), "2009.06");
  EXPECT_EQ(system_.reloads, std::vector<uintptr_t>{0x1234});
  // Lex.xml keeps its access list; the new files, the package and the list are open to everyone.
  EXPECT_EQ(system_.applied[Data("Lex.xml")], "acl of " + Data("Lex.xml"));
  // The new files are opened to everyone in the order they are placed: the list first, then the
  // new data file, then the package.
  EXPECT_EQ(system_.granted,
            (std::vector<std::string>{Data("UpdateVersions.xml"), Data("Words.xml"), Data("Velmarin.msi")}));
  // Files of sections that are passed over are never fetched.
  for (const std::string& url : web_.fetched) {
    EXPECT_EQ(url.find("Cmds.xml"), std::string::npos);
    EXPECT_EQ(url.find("Old.msi"), std::string::npos);
  }
  // The installer runs through its batch line: "msiexec", two blanks, the rest.
  EXPECT_EQ(vmtest::ReadFileBytes(User("VelmarinRun.bat")),
            "\"msiexec\"  /i \"" + Data("Velmarin.msi") + "\" /qb" + kEol);
  // The batch file runs hidden through the shell, and the handle the shell returns is closed.
  ASSERT_EQ(shell_.requests.size(), 1u);
  EXPECT_EQ(shell_.requests[0].file, User("VelmarinRun.bat"));
  EXPECT_EQ(shell_.requests[0].showCommand, vm::kShowHidden);
  EXPECT_EQ(shell_.closed.size(), 1u);
  EXPECT_TRUE(app_.installerStarted);
  EXPECT_TRUE(boxes.boxes().empty());  // no "Update Done" while an installer runs
  EXPECT_TRUE(NoLeftovers());
}

TEST_F(AgentTest, DownloadsWithoutAValidSignatureChangeNothing) {
  const std::string list =
      List({Section("Data Files", "2009.06", {{"Lex.xml", "http://files.test/Lex.xml", "notify.exe %s"}})});
  struct Case {
    const char* what;
    std::string listSig;  // "" none
    std::string fileSig;
    const char* logged;
  };
  // Each case breaks one signature: on the list, or on the one file it names. A missing ".sig"
  // page is a 404, which is logged as "no signature at" and the address.
  const Case cases[] = {
      {"the list has no signature", "", "signed:new lex", "no signature at http://updates.test:8123/en/updates/"},
      {"the list's signature is wrong", "signed:other", "signed:new lex",
       "Refusing http://updates.test:8123/en/updates/updateversions.xml: the signature does not match the file"},
      {"the file has no signature", "signed:" + list, "", "no signature at http://files.test/Lex.xml.sig"},
      {"the file's signature is wrong", "signed:" + list, "signed:new lex!",
       "Refusing http://files.test/Lex.xml: the signature does not match the file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log_.Clear();
    web_.pages.clear();
    vmtest::WriteFileBytes(Data("Lex.xml"), "old lex");
    // An older list is already stored, so the test can check that a refused list does not replace
    // it.
    vmtest::WriteFileBytes(Data("UpdateVersions.xml"), "older list");
    web_.Put(kListUrl, list);
    if (!c.listSig.empty()) web_.Put(std::string(kListUrl) + ".sig", c.listSig);
    web_.Put("http://files.test/Lex.xml", "new lex");
    if (!c.fileSig.empty()) web_.Put("http://files.test/Lex.xml.sig", c.fileSig);
    app_.forceUpdate = 1;
    vmtest::CapturedBoxes boxes;
    // With any signature missing or wrong, nothing is committed, no command runs and no reload is
    // posted.
    EXPECT_EQ(app_.CheckAndUpdate(), -1);
    EXPECT_EQ(vmtest::ReadFileBytes(Data("Lex.xml")), "old lex");
    EXPECT_EQ(DataVersion(), "2009.05");
    EXPECT_TRUE(shell_.requests.empty());
    EXPECT_TRUE(system_.reloads.empty());
    EXPECT_TRUE(log_.Contains(c.logged)) << c.logged;
    EXPECT_TRUE(NoLeftovers());
    // Only a refused list is sure to leave the stored list alone. Once the list passes, it may be
    // replaced even though its file is then refused.
    if (c.listSig.empty() || c.listSig != "signed:" + list) {
      EXPECT_EQ(vmtest::ReadFileBytes(Data("UpdateVersions.xml")), "older list");
    }
  }
}

TEST_F(AgentTest, DeclinedApplicationUpdateAlsoKeepsLaterDataSections) {
  web_.PutSigned("http://files.test/Velmarin.msi", "package");
  web_.PutSigned("http://files.test/Lex.xml", "new lex");
  web_.PutSigned(
      kListUrl,
      List({Section("App Files", "1.3", {{"UseOrgPkgName", "http://files.test/Velmarin.msi", "msiexec /i \"%s\" /qb"}}),
            Section("Data Files", "2009.06", {{"Lex.xml", "http://files.test/Lex.xml"}})}));
  vmtest::WriteFileBytes(Data("Lex.xml"), "old lex");
  // forceUpdate is 0, so the user is asked before the installer runs, and the scripted answer is
  // No.
  ui_.answers = {vm::ANSWER_NO};
  // Declining still counts as success. The package stays downloaded, but the data sections that
  // come after it are not applied.
  EXPECT_EQ(app_.CheckAndUpdate(), 1);
  EXPECT_EQ(ui_.questions, std::vector<std::string>{"A new version of Velmarin is available, Update Now ?"});
  EXPECT_TRUE(shell_.requests.empty());
  EXPECT_EQ(vmtest::ReadFileBytes(Data("Velmarin.msi")), "package");  // left in place, not started
  EXPECT_EQ(vmtest::ReadFileBytes(Data("Lex.xml")), "old lex");
  EXPECT_EQ(DataVersion(), "2009.05");
  EXPECT_TRUE(log_.Contains("Not Updating Data - User Request"));
  EXPECT_TRUE(NoLeftovers());
}

TEST_F(AgentTest, SectionsHoldTenFilesAtMost) {
  // Ten files per section are accepted and eleven are not.
  for (int files : {10, 11}) {
    SCOPED_TRACE(files);
    std::vector<ListedFile> listed;
    for (int i = 0; i < files; ++i) {
      const std::string name = "f" + std::to_string(i) + ".txt";
      web_.PutSigned("http://files.test/" + name, "content " + std::to_string(i));
      listed.push_back({name, "http://files.test/" + name});
    }
    // Num says ten, the list goes on: the eleventh is refused when it comes.
    std::string list = List({Section("Data Files", files == 10 ? "2009.06" : "2009.07", listed)});
    // "<Num>11" is seven characters, so it is replaced whole by "<Num>10".
    if (files == 11) list.replace(list.find("<Num>11"), 7, "<Num>10");
    web_.PutSigned(kListUrl, list);
    const int result = app_.CheckAndUpdate();
    EXPECT_TRUE(NoLeftovers());
    if (files == 10) {
      EXPECT_EQ(result, 1);
      EXPECT_EQ(vmtest::ReadFileBytes(Data("f9.txt")), "content 9");
      EXPECT_EQ(DataVersion(), "2009.06");
    } else {
      EXPECT_EQ(result, -1);
      EXPECT_TRUE(log_.Contains("VerParseAndUpdate: Error in " + Data("UpdateVersions.xml")));
    }
  }
  // A count above ten is refused before anything is fetched.
  web_.fetched.clear();
  // A section whose Num is above ten is refused as soon as it is read. The list stops right after
  // the first File tag.
  web_.PutSigned(kListUrl,
                 "# list\n<SectionNum>1</>\n<Section>\n<Type>Data Files</>\n<Version>2010.01</>\n"
                 "<Num>11</>\n<File>\n");
  log_.Clear();
  EXPECT_EQ(app_.CheckAndUpdate(), -1);
  EXPECT_TRUE(log_.Contains("To many Files to handle"));
  EXPECT_EQ(web_.fetched.size(), 2u);  // the list and its signature
  EXPECT_TRUE(NoLeftovers());
}

TEST_F(AgentTest, FailedRenameRestoresEveryFile) {
  vmtest::WriteFileBytes(Data("a.xml"), "old a");
  vmtest::WriteFileBytes(Data("b.xml"), "old b");
  web_.PutSigned("http://files.test/a.xml", "new a");
  web_.PutSigned("http://files.test/b.xml", "new b");
  web_.PutSigned(kListUrl,
                 List({Section("Data Files", "2009.06",
                               {{"a.xml", "http://files.test/a.xml"}, {"b.xml", "http://files.test/b.xml"}})}));
  // The second download vanishes before it can be moved into place.
  system_.onRead = [this](const std::string& path) {
    if (path == Data("b.xml")) vm::DeleteFileUtf8((Data("b.xml") + ".tmp").c_str());
  };
  EXPECT_EQ(app_.CheckAndUpdate(), -1);
  EXPECT_TRUE(log_.Contains("CDuzoVuzadiApp::CommitFileList Failed to move " + Data("b.xml.tmp") + " to " +
                            Data("b.xml") + " errno = "));
  EXPECT_TRUE(log_.Contains("CDuzoVuzadiApp::UpdateAction Commit Failed"));
  // The failed commit puts back every file it had already replaced, so a.xml returns to its old
  // content as well.
  EXPECT_EQ(vmtest::ReadFileBytes(Data("a.xml")), "old a");
  EXPECT_EQ(vmtest::ReadFileBytes(Data("b.xml")), "old b");
  EXPECT_EQ(DataVersion(), "2009.05");
  EXPECT_TRUE(NoLeftovers());
}

TEST_F(AgentTest, InterruptedCommitIsUndoneFirst) {
  // Killed between renames: Lex.xml already new beside its backup, Words.xml
  // still only in its backup, a download never committed.
  vmtest::WriteFileBytes(Data("Lex.xml"), "new lex");
  vmtest::WriteFileBytes(Data("Lex.xml.org"), "old lex");
  vmtest::WriteFileBytes(Data("Words.xml.org"), "old words");
  vmtest::WriteFileBytes(Data("Cmds.xml.tmp"), "new cmds");
  // The maintenance run first undoes an interrupted commit. Each ".org" backup is put back over
  // its file, even one that is already new, and each uncommitted ".tmp" download is removed.
  EXPECT_EQ(app_.MaintenanceRun(), 1);
  EXPECT_EQ(vmtest::ReadFileBytes(Data("Lex.xml")), "old lex");
  EXPECT_EQ(vmtest::ReadFileBytes(Data("Words.xml")), "old words");
  EXPECT_TRUE(log_.Contains("Restored " + Data("Words.xml") + " from an interrupted update"));
  EXPECT_TRUE(NoLeftovers());
}

TEST_F(AgentTest, DataSectionCommandRunsThroughItsBatchFile) {
  web_.PutSigned("http://files.test/Lex.xml", "new lex");
  web_.PutSigned(
      kListUrl,
      List({Section("Data Files", "2009.06", {{"Lex.xml", "http://files.test/Lex.xml", "C:\\V\\notify%d.exe %s"}})}));
  // Data sections run their ShellCmd through the same batch file as the installer.
  EXPECT_EQ(app_.CheckAndUpdate(), 1);
  // Only "%s" is filled; the rest of the command is no format.
  EXPECT_EQ(vmtest::ReadFileBytes(User("VelmarinRun.bat")), "\"C:\\V\\notify%d.exe " + Data("Lex.xml") + "\" " + kEol);
  EXPECT_EQ(shell_.requests.size(), 1u);
}

TEST_F(AgentTest, UnreadableListsAndRegistryFail) {
  struct Case {
    const char* what;
    std::string list;
    const char* logged;
  };
  // An unknown section type, a list that ends inside a section, and a local name that would leave
  // the data folder each make the whole check fail before anything is committed.
  const Case cases[] = {
      {"an unknown section type", List({"<Section>\n<Type>Code</>\n<Version>9</>\n</Section>\n"}),
       "VerParseAndUpdate: Error in"},
      {"a list cut inside a section", "# l\n<SectionNum>1</>\n<Section>\n<Type>Data Files</>\n<Version>2010</>\n",
       "VerParseAndUpdate: Error in"},
      {"a local name outside the data folder",
       List({Section("Data Files", "2010", {{"..\\evil.dll", "http://files.test/Lex.xml"}})}),
       "Refusing the local name ..\\evil.dll"},
  };
  web_.PutSigned("http://files.test/Lex.xml", "new lex");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log_.Clear();
    web_.PutSigned(kListUrl, c.list);
    EXPECT_EQ(app_.CheckAndUpdate(), -1);
    EXPECT_TRUE(log_.Contains(c.logged)) << c.logged;
    EXPECT_TRUE(log_.Contains("Failed to Check the Versions and Update"));
    EXPECT_EQ(DataVersion(), "2009.05");
    EXPECT_TRUE(NoLeftovers());
  }
  {
    // Without Lang the list address cannot be formed, so ReadRegData fails and the maintenance run
    // returns -1.
    vmtest::DeleteRegValue(RegRoot::LocalMachine, vm::kProductKey, "Lang");
    EXPECT_EQ(app_.MaintenanceRun(), -1);
    EXPECT_TRUE(log_.Contains("CDuzoVuzadiApp::ReadRegData Failed to Read Registry key Lang"));
    EXPECT_TRUE(log_.Contains("Failed to Read Registry Data"));
  }
}

// ---- Uploads ----

TEST_F(AgentTest, UploadsSendEachSentenceWholeAndKeepWhatFailed) {
  // Turns on the reports and the statistics and leaves auto-update off.
  Switches(1, 1, 0);
  vmtest::WriteFileBytes(User("ReportCmds.log"), "mail ann & bob\nrate = 5%\n\nfix+it\n");
  web_.Put(std::string(kServer) + "/stat/addunmatched.php", "ok");
  web_.Put(std::string(kServer) + "/stat/addstat.php", "ok");
  // Requests from the third on fail. That covers the third sentence and the statistics upload
  // after it. The empty line in the log is not sent.
  web_.failFrom = 2;  // the third sentence meets a dead connection
  EXPECT_EQ(app_.MaintenanceRun(), 1);
  ASSERT_EQ(web_.sent.size(), 4u);  // three sentences, then the counts
  // Fields are percent-encoded: a blank becomes %20, '&' %26, '=' %3D, '%' %25 and '+' %2B. So
  // "user 1&2" is sent as "user%201%262".
  EXPECT_EQ(web_.sent[0].body, "user_id=user%201%262&request=mail%20ann%20%26%20bob");
  EXPECT_EQ(web_.sent[1].body, "user_id=user%201%262&request=rate%20%3D%205%25");
  EXPECT_EQ(web_.sent[0].object, "/stat/addunmatched.php");
  EXPECT_TRUE(web_.sent[0].post);
  EXPECT_EQ(web_.sent[3].object, "/stat/addstat.php");
  EXPECT_EQ(web_.sent[3].body, "user_id=user%201%262&stat=0000000C270F040051B12C");
  // Kept whole for the next run, which sends every sentence again.
  EXPECT_FALSE(vm::PathExists(User("ReportCmds.log").c_str()));
  // After any failure, the whole log is moved aside as ReportCmds.log.temp, including the
  // sentences that were already sent.
  EXPECT_EQ(vmtest::ReadFileBytes(User("ReportCmds.log.temp")), "mail ann & bob\nrate = 5%\n\nfix+it\n");
  vmtest::WriteFileBytes(User("ReportCmds.log"), "newer one\n");

  web_.failFrom = -1;
  web_.sent.clear();
  EXPECT_EQ(app_.MaintenanceRun(), 1);
  // The next run sends the three sentences kept from the moved-aside log, then the one from the
  // new log, then the statistics. After that both files are removed.
  ASSERT_EQ(web_.sent.size(), 5u);
  EXPECT_EQ(web_.sent[2].body, "user_id=user%201%262&request=fix%2Bit");
  EXPECT_EQ(web_.sent[3].body, "user_id=user%201%262&request=newer%20one");
  EXPECT_FALSE(vm::PathExists(User("ReportCmds.log.temp").c_str()));
  EXPECT_FALSE(vm::PathExists(User("ReportCmds.log").c_str()));
}

TEST_F(AgentTest, NewInstallationGetsAnIdentifier) {
  vmtest::DeleteRegValue(RegRoot::CurrentUser, vm::kProductKey, "UserId");
  ASSERT_EQ(app_.ReadRegData(), 1);
  const std::string id = app_.userId;
  // A missing UserId is replaced by a new identifier of 32 uppercase hexadecimal digits.
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  vm::CDuzoVuzadiApp again;
  ASSERT_EQ(again.ReadRegData(), 1);
  // A second app reads the same identifier back, so the new identifier is kept after it is
  // created.
  EXPECT_EQ(std::string(again.userId), id);
}

}  // namespace
