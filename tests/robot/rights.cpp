// Test helper: the rights of an ordinary user on a machine, set and probed.
//
//   rights lock [KEY...]   every key of HKEY_LOCAL_MACHINE but the KEYs
//                          (paths below HKLM) gets the rights Windows gives
//                          it: Administrators all, everyone else reading
//                          only; prints how many keys, and each key that
//                          takes no rights (Wine's Perflib\009)
//   rights key ROOT\KEY    tries what an installation does to a key (create
//                          or open it for setting values, set a value) and
//                          prints the system's error code, 0 when it worked
//                          (the probe value is removed again)
//   rights folder FOLDER   tries to make a file and a folder in FOLDER and
//                          prints "file N folder M", the two error codes
//   rights who             prints "administrator" or "user": whether the
//                          Administrators group counts for this program
// Exit codes: 0 done, 2 bad usage.
#include <windows.h>

#include <cstdio>
#include <cstring>

static PSID Administrators() {
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID sid = 0;
    AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0, &sid);
    return sid;
}

static PSID Everyone() {
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID sid = 0;
    AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &sid);
    return sid;
}

struct Locking {
    SECURITY_DESCRIPTOR* sd;
    char** skipped;  // paths below HKLM left as they are
    int skippedCount;
    int keys, failures;
};

// Locks the key at path and everything below it.
static void Lock(HKEY parent, const char* name, char* path, Locking& l) {
    for (int i = 0; i < l.skippedCount; ++i)
        if (!lstrcmpiA(path, l.skipped[i])) return;
    HKEY key;
    if (RegOpenKeyExA(parent, name, 0, WRITE_DAC | KEY_ENUMERATE_SUB_KEYS, &key)) {
        printf("cannot open %s\n", path);
        ++l.failures;
        return;
    }
    size_t length = strlen(path);
    char sub[256];
    for (DWORD i = 0;; ++i) {
        DWORD size = sizeof sub;
        if (RegEnumKeyExA(key, i, sub, &size, 0, 0, 0, 0)) break;
        snprintf(path + length, 1024 - length, "%s%s", length ? "\\" : "", sub);
        Lock(key, sub, path, l);
        path[length] = 0;
    }
    if (RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, l.sd)) {
        printf("cannot lock %s\n", path);
        ++l.failures;
    }
    ++l.keys;
    RegCloseKey(key);
}

static int LockMachine(char** skipped, int skippedCount) {
    char buffer[256];
    PACL acl = (PACL)buffer;
    InitializeAcl(acl, sizeof buffer, ACL_REVISION);
    AddAccessAllowedAceEx(acl, ACL_REVISION, CONTAINER_INHERIT_ACE, KEY_ALL_ACCESS, Administrators());
    AddAccessAllowedAceEx(acl, ACL_REVISION, CONTAINER_INHERIT_ACE, KEY_READ, Everyone());
    SECURITY_DESCRIPTOR sd;
    InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE);
    Locking l = {&sd, skipped, skippedCount, 0, 0};
    char path[1024] = "";
    Lock(HKEY_LOCAL_MACHINE, "", path, l);
    printf("%d keys locked, %d not\n", l.keys, l.failures);
    return 0;
}

static LONG ProbeKey(const char* path) {
    const char* slash = strchr(path, '\\');
    if (!slash) return ERROR_BADKEY;
    HKEY root = !strncmp(path, "HKLM\\", 5) ? HKEY_LOCAL_MACHINE : !strncmp(path, "HKCU\\", 5) ? HKEY_CURRENT_USER : 0;
    if (!root) return ERROR_BADKEY;
    HKEY key;
    DWORD disposition;
    LONG error = RegCreateKeyExA(root, slash + 1, 0, (char*)"", 0, KEY_SET_VALUE, 0, &key, &disposition);
    if (error) return error;
    error = RegSetValueExA(key, "QmRightsProbe", 0, REG_SZ, (const BYTE*)"x", 2);
    if (!error) RegDeleteValueA(key, "QmRightsProbe");
    RegCloseKey(key);
    if (disposition == REG_CREATED_NEW_KEY) RegDeleteKeyA(root, slash + 1);
    return error;
}

static void ProbeFolder(const char* folder) {
    char path[MAX_PATH];
    snprintf(path, sizeof path, "%s\\qm-rights-probe.txt", folder);
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, 0, CREATE_NEW, 0, 0);
    DWORD fileError = file == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    if (!fileError) {
        CloseHandle(file);
        DeleteFileA(path);
    }
    snprintf(path, sizeof path, "%s\\qm-rights-probe", folder);
    DWORD folderError = CreateDirectoryA(path, 0) ? 0 : GetLastError();
    if (!folderError) RemoveDirectoryA(path);
    printf("file %lu folder %lu\n", fileError, folderError);
}

int main(int argc, char** argv) {
    if (argc >= 2 && !strcmp(argv[1], "lock")) return LockMachine(argv + 2, argc - 2);
    if (argc == 3 && !strcmp(argv[1], "key")) {
        printf("%ld\n", ProbeKey(argv[2]));
        return 0;
    }
    if (argc == 3 && !strcmp(argv[1], "folder")) {
        ProbeFolder(argv[2]);
        return 0;
    }
    if (argc == 2 && !strcmp(argv[1], "who")) {
        BOOL member = FALSE;
        CheckTokenMembership(0, Administrators(), &member);
        printf("%s\n", member ? "administrator" : "user");
        return 0;
    }
    return 2;
}
