// maintenance/registry_optimizer.h — TRegistryCleaner, the registry optimizer's engine: 35 scans
// that fill the findings model with registry values and keys referring to files, folders or keys
// that are gone (or that are empty and useless), the removal of exceptions, counting and
// unchecking per category, and the deletion of checked findings through the backup journal.
// Knows no windows: the page binds the model to its tree view and installs the draw handler.
//
// The roots it scans are parameters (RcRoots), so tests point it at scratch trees; the facts of
// the machine it tests files against (RcSystem) likewise. GUI thread only: each scan and the
// deletion take the operation's hooks, ask them after each entry whether to go on and report their
// progress through them (without hooks: the core's DefaultOperationHooks, message pump and Stop).
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "core/operation_pump.h"
#include "maintenance/operation_steps.h"
#include "maintenance/rc_exceptions.h"
#include "maintenance/rc_finding.h"
#include "maintenance/rc_reg.h"
#include "platform/tree_list/tree_model.h"

// Where one of the three scanned roots lies. The real roots have no prefix; a test's scratch
// root is HKEY_CURRENT_USER with the scratch key's path as prefix.
struct RcRegLocation {
    HKEY root = nullptr;
    std::wstring prefix;
    bool redirectCurrentUser = false;  // apply RedirectCurrentUserKey (the console user's hive)
};

struct RcRoots {
    RcRegLocation machine{HKEY_LOCAL_MACHINE, {}, false};
    RcRegLocation classes{HKEY_CLASSES_ROOT, {}, false};
    RcRegLocation user{HKEY_CURRENT_USER, {}, true};
};

// The facts the file tests depend on, read once from the machine or set by tests.
struct RcSystem {
    std::wstring localDrives;         // upper-case letters of fixed and RAM drives ("C", "CD")
    std::wstring programW6432;        // %ProgramW6432%, trimmed; empty on 32-bit Windows
    std::wstring commonProgramW6432;  // %CommonProgramW6432%, trimmed; empty on 32-bit Windows
    // The System folder as this program sees it, and the native one as a path that reaches it from
    // here (the Windows folder's "Sysnative" for the 32-bit program under WOW64; empty elsewhere).
    std::wstring systemFolder;
    std::wstring nativeSystemFolder;
    bool use64BitView = false;  // the registry layer uses the 64-bit view (WOW64)
    bool isWow64 = false;       // the page runs the second passes over the 32-bit branch
    int windowsMajor = 6;
    std::wstring fontsFolder;  // CSIDL_FONTS
    // Programs and Start Menu folders of the user and of all users, for the XP menu-order scan.
    std::array<std::wstring, 4> startMenuFolders;

    static RcSystem FromMachine();
};

// A registry place: root handle and key path.
struct RcPlace {
    HKEY root = nullptr;
    std::wstring key;
};

class TRegistryCleaner {
public:
    using Model = TreeModel<TTreeData_RegCleaner>;
    using Node = Model::Node;

    explicit TRegistryCleaner(Model& tree, RcSystem system = RcSystem::FromMachine(), RcRoots roots = {});
    TRegistryCleaner(const TRegistryCleaner&) = delete;
    TRegistryCleaner& operator=(const TRegistryCleaner&) = delete;

    Model& FTree;
    std::wstring HDDS;
    std::wstring ProgramDir_W6432;
    bool FLAG_CHECK_ONLY_HDDS = true;
    bool Status_Search = false;
    bool Status_Delete = false;
    std::uint32_t Stat_ValuesScanned = 0;
    std::uint32_t Stat_KeysScanned = 0;
    std::uint32_t Stat_ValuesDeleted = 0;
    std::uint32_t Stat_KeysDeleted = 0;
    std::uint32_t Stat_DeletedTreeObjects_forWartungsScan = 0;

    const RcSystem& System() const noexcept { return system_; }
    const RcRoots& Roots() const noexcept { return roots_; }
    RcPlace Machine(const std::wstring& relative) const;
    RcPlace Classes(const std::wstring& relative) const;
    RcPlace User(const std::wstring& relative) const;

    // --- scans: shared files, help files, fonts, sounds
    void SEARCH_SHARED(int GroupIndex,
                       int ComboBoxIndex,
                       bool USE_WOW6432Node_Now,
                       const OperationHooks& hooks = DefaultOperationHooks());
    void SEARCH_HELPFILES(int GroupIndex,
                          int ComboBoxIndex,
                          bool USE_WOW6432Node_Now,
                          const std::wstring& SubKey,
                          const OperationHooks& hooks = DefaultOperationHooks());
    void SEARCH_HELPFILES_ZEROBYTES(int GroupIndex,
                                    int ComboBoxIndex,
                                    bool USE_WOW6432Node_Now,
                                    const std::wstring& SubKey,
                                    const OperationHooks& hooks = DefaultOperationHooks());
    void SEARCH_MMC(int GroupIndex, int ComboBoxIndex, const OperationHooks& hooks = DefaultOperationHooks());
    void SEARCH_FONTS(int GroupIndex,
                      int ComboBoxIndex,
                      const OperationHooks& hooks = DefaultOperationHooks());
    void SEARCH_MEDIA(int GroupIndex,
                      int ComboBoxIndex,
                      const OperationHooks& hooks = DefaultOperationHooks());

    // --- scans: application paths, start menu, installer and software keys
    void SEARCH_APPPATHS(int GroupIndex,
                         int ComboBoxIndex,
                         const OperationHooks& hooks = DefaultOperationHooks());
    void SEARCH_APPPATHS_EMPTY(int GroupIndex,
                               int ComboBoxIndex,
                               const OperationHooks& hooks = DefaultOperationHooks());
    void SEARCH_APPPATHS_VALUES(int GroupIndex,
                                int ComboBoxIndex,
                                const OperationHooks& hooks = DefaultOperationHooks());
    void SEARCH_MISSING_STARTMENU(int GroupIndex,
                                  int ComboBoxIndex,
                                  const OperationHooks& hooks = DefaultOperationHooks());
    void SEARCH_INSTALLERARP(int GroupIndex,
                             int ComboBoxIndex,
                             const OperationHooks& hooks = DefaultOperationHooks());
    void SEARCH_INSTALLERPATH(int GroupIndex,
                              int ComboBoxIndex,
                              const OperationHooks& hooks = DefaultOperationHooks());
    void SEARCH_UNINSTALLKEYS_INSTALLPATH(int GroupIndex,
                                          int ComboBoxIndex,
                                          bool USE_WOW6432Node_Now,
                                          const OperationHooks& hooks = DefaultOperationHooks());
    // Scanroot: HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER (mapped onto this engine's roots).
    void SEARCH_EMPTY_SOFTWAREKEYS(int GroupIndex,
                                   int ComboBoxIndex,
                                   HKEY Scanroot,
                                   bool USE_WOW6432Node_Now,
                                   const OperationHooks& hooks = DefaultOperationHooks());
    void SEARCH_EMPTY_UNINSTALLKEYS(int GroupIndex,
                                    int ComboBoxIndex,
                                    bool USE_WOW6432Node_Now,
                                    const OperationHooks& hooks = DefaultOperationHooks());

    // --- scans: file types and open-with lists. KeyListe: the subkeys of the classes root
    // (ClassesKeyList), read once and shared.
    std::vector<std::wstring> ClassesKeyList();
    void SEARCH_FILEFORMAT_WRONGEXE(const std::vector<std::wstring>& KeyListe,
                                    int GroupIndex,
                                    int ComboBoxIndex,
                                    const OperationHooks& hooks = DefaultOperationHooks());
    void SEARCH_FILEFORMAT_EMPTY(const std::vector<std::wstring>& KeyListe,
                                 int GroupIndex,
                                 int ComboBoxIndex,
                                 const OperationHooks& hooks = DefaultOperationHooks());
    void SEARCH_FILEFORMAT_LINKMISSING(const std::vector<std::wstring>& KeyListe,
                                       int GroupIndex,
                                       int ComboBoxIndex,
                                       const OperationHooks& hooks = DefaultOperationHooks());
    void SEARCH_FILEFORMAT_WRONGICON(const std::vector<std::wstring>& KeyListe,
                                     int GroupIndex,
                                     int ComboBoxIndex,
                                     const OperationHooks& hooks = DefaultOperationHooks());
    void SEARCH_FILEFORMAT_APPLICATIONS(int GroupIndex,
                                        int ComboBoxIndex,
                                        const OperationHooks& hooks = DefaultOperationHooks());
    void SEARCH_EMPTYOPENWITH(int GroupIndex,
                              int ComboBoxIndex,
                              const OperationHooks& hooks = DefaultOperationHooks());
    void SEARCH_INVALID_OPENWITH(int GroupIndex,
                                 int ComboBoxIndex,
                                 const OperationHooks& hooks = DefaultOperationHooks());

    // --- scans: COM classes and type libraries. KeyListe: the class ids (ClsidKeyList).
    std::vector<std::wstring> ClsidKeyList(bool USE_WOW6432Node_Now);
    void SEARCH_COM_TOOLBOXBITMAP(const std::vector<std::wstring>& KeyListe,
                                  int GroupIndex,
                                  int ComboBoxIndex,
                                  bool USE_WOW6432Node_Now,
                                  const OperationHooks& hooks = DefaultOperationHooks());
    void SEARCH_COM_INPROCSERVER32(const std::vector<std::wstring>& KeyListe,
                                   int GroupIndex,
                                   int ComboBoxIndex,
                                   bool USE_WOW6432Node_Now,
                                   const OperationHooks& hooks = DefaultOperationHooks());
    void SEARCH_COM_EMPTY_TOOLBOXBITMAP(const std::vector<std::wstring>& KeyListe,
                                        int GroupIndex,
                                        int ComboBoxIndex,
                                        bool USE_WOW6432Node_Now,
                                        const OperationHooks& hooks = DefaultOperationHooks());
    void SEARCH_COM_EMPTY_INPROCSERVER32(const std::vector<std::wstring>& KeyListe,
                                         int GroupIndex,
                                         int ComboBoxIndex,
                                         bool USE_WOW6432Node_Now,
                                         const OperationHooks& hooks = DefaultOperationHooks());
    void SEARCH_COM_EMPTY_INPROCSERVER(const std::vector<std::wstring>& KeyListe,
                                       int GroupIndex,
                                       int ComboBoxIndex,
                                       bool USE_WOW6432Node_Now,
                                       const OperationHooks& hooks = DefaultOperationHooks());
    void SEARCH_COM_TYPELIB_INVALID(const std::vector<std::wstring>& KeyListe,
                                    int GroupIndex,
                                    int ComboBoxIndex,
                                    bool USE_WOW6432Node_Now,
                                    const OperationHooks& hooks = DefaultOperationHooks());
    void SEARCH_TYPELIB_EMPTY_HELPDIR(int GroupIndex,
                                      int ComboBoxIndex,
                                      bool USE_WOW6432Node_Now,
                                      const OperationHooks& hooks = DefaultOperationHooks());
    void SEARCH_INTERFACE_TYPELIB_INVALID(int GroupIndex,
                                          int ComboBoxIndex,
                                          bool USE_WOW6432Node_Now,
                                          const OperationHooks& hooks = DefaultOperationHooks());

    // --- scans: usage histories and firewall rules
    void SEARCH_WINDOWSHISTORY_USERASSIST(int GroupIndex,
                                          int ComboBoxIndex,
                                          const OperationHooks& hooks = DefaultOperationHooks());
    void SEARCH_LOSTMRU(int GroupIndex,
                        int ComboBoxIndex,
                        const OperationHooks& hooks = DefaultOperationHooks());
    void SEARCH_MUI_CACHE(int GroupIndex,
                          int ComboBoxIndex,
                          const OperationHooks& hooks = DefaultOperationHooks());
    // rootkey/Key as the page passes them (already redirected to the console user).
    void SEARCH_MRU_APPLETS(int GroupIndex,
                            int ComboBoxIndex,
                            HKEY rootkey,
                            const std::wstring& Key,
                            const OperationHooks& hooks = DefaultOperationHooks());
    void SEARCH_FIREWALL_RULES(int GroupIndex,
                               int ComboBoxIndex,
                               const OperationHooks& hooks = DefaultOperationHooks());

    // --- deletion and exceptions
    // Deletes the target of every checked finding after recording it in `backupfile`; returns
    // the number of findings resolved (deleted, or already gone). Nothing is deleted whose old
    // state could not be recorded; an empty backup file name deletes nothing.
    int DeleteCheckedEntries(const std::wstring& backupfile,
                             const OperationHooks& hooks = DefaultOperationHooks());
    // Removes the findings that match an exception; returns how many.
    std::uint32_t Apply_Exceptions(const RcExceptionList& exceptions);

    // --- per category, and the tree
    int Count_ItemsWithThisComboBoxIndex(int ComboBoxIndex) const;
    void UnCheck_allItems_of_ComboBoxIndex(int ComboBoxIndex);
    void RemoveDeletedFilesFromTree();
    void RemoveNONDeletedFilesFromTree();

    // --- building blocks
    // First finding of the kind whose deletion target is root\key (and value); key paths and
    // value names compare without case, as the registry does.
    Node* FindFindingByKey(int GroupIndex, HKEY root, const std::wstring& key);
    Node* FindFindingByKeyValue(int GroupIndex,
                                HKEY root,
                                const std::wstring& key,
                                const std::wstring& value);
    std::wstring CleanFilePath(const std::wstring& text) const;
    bool FileIsPresent(const std::wstring& path) const;
    bool FolderIsPresent(const std::wstring& path) const;
    // A path of a 64-bit entry in the 64-bit view: %ProgramFiles% and %CommonProgramFiles% name the
    // 64-bit folders, and the System folder (by variable or by its path) the native one.
    std::wstring ReplaceProgramFiles64(const std::wstring& text) const;

    // The deletion target a scan gives its finding.
    struct Target {
        bool key = false;  // true: the key with its contents; false: one value
        HKEY root = nullptr;
        std::wstring path;
        std::wstring value;
    };
    // Appends a checked finding unless its path is one that is never reported; null then.
    Node* AddFinding(const std::wstring& FullPath,
                     const std::wstring& DisplayName,
                     int GroupIndex,
                     int ComboBoxIndex,
                     HKEY RootKey,
                     const std::wstring& Key,
                     const std::wstring& Value,
                     const Target& target);

private:
    // After an entry: false once the hooks asked to stop.
    bool NextEntry() { return steps_.Continue(); }
    // Visits the names in order, asking the hooks after each and moving the progress (positions up
    // to `maximum`, which may be larger than the list); ends once the hooks asked to stop.
    // `visit` takes the name, or its position in `names` and the name.
    template <class Visit>
    void ForEachEntry(const std::vector<std::wstring>& names, std::size_t maximum, Visit&& visit) {
        const FileTestsKept keep(*this);
        ReportProgress(0, maximum);
        for (std::size_t i = 0; i < names.size() && !steps_.Stopped(); ++i) {
            if constexpr (std::is_invocable_v<Visit&, std::size_t, const std::wstring&>)
                visit(i, names[i]);
            else
                visit(names[i]);
            ReportProgress(i + 1, maximum);
            if (!NextEntry())
                break;
        }
    }
    // A finding that deletes the key `place` (shown as itself), or one value of it.
    Node* AddKeyFinding(const std::wstring& fullPath,
                        const std::wstring& displayName,
                        int GroupIndex,
                        int ComboBoxIndex,
                        const RcPlace& place);
    Node* AddValueFinding(const std::wstring& fullPath,
                          const std::wstring& displayName,
                          int GroupIndex,
                          int ComboBoxIndex,
                          const RcPlace& place,
                          const std::wstring& value);
    // One key, one finding per value: `pathOf` turns a value into the path it names, `isFinding`
    // (default: a missing file) decides. The key must be writable; values count as scanned.
    struct ValueScan {
        std::function<std::wstring(const RcKey& key, const std::wstring& name)> pathOf;
        std::function<bool(const std::wstring& path)> isFinding;
        bool displayFilename = false;  // the finding shows the file's name instead of the value's
    };
    void ScanValues(const RcPlace& place, int GroupIndex, int ComboBoxIndex, const ValueScan& scan);
    // The program a stored command starts, cut after its ".EXE"; empty for the DVD maker.
    std::wstring ProgramOfCommand(const std::wstring& command) const;
    // Kinds 30 and 33 name the type's extension.
    void SetTypeFinding(Node* node, const std::vector<std::wstring>& KeyListe, const std::wstring& type);
    // Kinds 40 and 41: a class subkey whose default value names a missing file.
    void SearchClassFile(const std::vector<std::wstring>& KeyListe,
                         int GroupIndex,
                         int ComboBoxIndex,
                         bool wow,
                         const std::wstring& subKey,
                         bool iconLocation);
    // Kinds 3 and 14: the App Paths subkeys named like programs.
    template <class Visit>
    void ForEachAppPath(Visit&& visit);
    void ReportProgress(std::size_t position, std::size_t maximum) const;
    void RebuildIndexIfStale();
    bool IsMissingFile(const std::wstring& path) const;
    // Inside a scan's loop each path is tested once: many entries name the same file (one library
    // serves many classes). The answers are dropped when the outermost loop ends.
    class FileTestsKept {
    public:
        explicit FileTestsKept(const TRegistryCleaner& rc) noexcept : rc_(rc) { ++rc_.fileTestsDepth_; }
        ~FileTestsKept() {
            if (--rc_.fileTestsDepth_ == 0)
                rc_.fileTests_.clear();
        }
        FileTestsKept(const FileTestsKept&) = delete;
        FileTestsKept& operator=(const FileTestsKept&) = delete;

    private:
        const TRegistryCleaner& rc_;
    };
    static bool HasDrivePathForm(const std::wstring& path);
    // Extension found for a file type (kinds 30 and 33), from one map built per key list. The scans
    // that use it call KeepExtensionsOf first: the map is kept only while the list holds the same
    // names (a list refilled in place, even to the same length, gets a new map).
    void KeepExtensionsOf(const std::vector<std::wstring>& KeyListe);
    std::wstring ExtensionOfType(const std::vector<std::wstring>& KeyListe, const std::wstring& typeName);
    // What the scans over a key list (the classes root's names, kinds 31 and 32; the class ids,
    // kinds 40 to 44) read of one key below each name: whether it opens, its default text and its
    // counts. Each is read once per list: the scans after the
    // first take it from here. Kept only while the scans get the same list under the same key;
    // ClassesKeyList, ClsidKeyList and every deletion drop it.
    struct ClassSubKeyRead {
        bool opened = false;
        std::wstring text;
        std::optional<RegKeyCounts> counts;
    };
    // Once per scan, before ReadClassSubKey; `place` is the key the list's names lie under.
    void KeepClassReadsOf(const std::vector<std::wstring>& KeyListe, const RcPlace& place);
    const ClassSubKeyRead& ReadClassSubKey(const RcKey& base,
                                           const std::vector<std::wstring>& KeyListe,
                                           std::size_t index,
                                           const std::wstring& subKey);
    void ForgetClassReads() noexcept;
    // Whether the key `name` below `classes` (the key the list's names lie under) opens; a name of
    // the list is answered from its read.
    bool ClassKeyOpens(const RcKey& classes,
                       const std::vector<std::wstring>& KeyListe,
                       const std::wstring& name);
    // Shared by the three scans of empty class subkeys.
    void SearchEmptyClassSubKey(const std::vector<std::wstring>& KeyListe,
                                int GroupIndex,
                                int ComboBoxIndex,
                                bool wow,
                                const std::wstring& subKey);
    void SearchHelpFiles(int GroupIndex,
                         int ComboBoxIndex,
                         bool wow,
                         const std::wstring& SubKey,
                         bool zeroBytes);
    void SearchCompatLayerKey(int GroupIndex, int ComboBoxIndex, const RcPlace& place);
    void SearchMenuOrderKey(int GroupIndex,
                            int ComboBoxIndex,
                            const RcPlace& base,
                            const RcPlace& place,
                            int depth);
    void CheckSnapInHelpValue(int GroupIndex,
                              int ComboBoxIndex,
                              const RcPlace& snapIn,
                              const std::wstring& name);

    RcSystem system_;
    RcRoots roots_;
    // Whether each path tested in the running loop is present (FileTestsKept).
    mutable std::unordered_map<std::wstring, bool> fileTests_;
    mutable int fileTestsDepth_ = 0;
    OperationSteps steps_;  // the hooks of the running scan or deletion

    // Duplicate lookups: first node per (kind, root, upper-case key[, value]).
    std::unordered_map<std::wstring, Node*> byKey_;
    std::unordered_map<std::wstring, Node*> byKeyValue_;
    std::uint64_t indexRevision_ = ~0ull;

    // Extension of each type name (upper case), for the key list it was built from.
    std::vector<std::wstring> extensionList_;
    bool extensionMapValid_ = false;
    std::unordered_map<std::wstring, std::wstring> extensionOfType_;

    // The keys read (by subkey name, empty for the name's own key, then by position in the list),
    // for this list under this key.
    std::vector<std::wstring> classReadList_;
    RcPlace classReadPlace_;
    std::unordered_map<std::wstring, std::vector<std::optional<ClassSubKeyRead>>> classReads_;
    // Position of each name (upper case) in that list, made when first asked.
    std::unordered_map<std::wstring, std::size_t> classNameIndex_;
};

// Sets the process error mode to fail critical errors silently for a scan's duration.
class RcErrorModeScope {
public:
    RcErrorModeScope() noexcept;
    ~RcErrorModeScope();
    RcErrorModeScope(const RcErrorModeScope&) = delete;
    RcErrorModeScope& operator=(const RcErrorModeScope&) = delete;

private:
    UINT previous_;
};
