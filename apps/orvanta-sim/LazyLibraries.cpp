// libcurl, libcrypto and SQLite are loaded when a command first calls them, not at start: loading
// libcurl's tree of TLS, Kerberos and LDAP libraries alone costs several times what a whole `resim`
// run does, and most commands never go on line or open a store. Each function this program uses is
// defined here as a forwarder that opens its library and looks the function up once; the linker
// then finds no call left for the libraries themselves and leaves them off the program's needed list.
// A function not listed here still links, through the library as before (only slower to start):
// tests/apps/links checks that none of the three is needed at start.
#ifndef ORVANTA_HEADLESS

#define CURL_DISABLE_TYPECHECK 1
#include <curl/curl.h>
#include <dlfcn.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void unavailable(const char* library, const char* what) {
    std::fprintf(stderr, "orvanta-sim: cannot load %s: %s\n", library, what);
    std::exit(70);  // EX_SOFTWARE: the installation, not the input, is at fault
}

void* lookUp(const char* library, const char* name) {
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);  // counted: one load however often called
    if (!handle) unavailable(library, dlerror());
    void* f = dlsym(handle, name);
    if (!f) unavailable(library, dlerror());
    return f;
}

template <class F>
F resolve(const char* library, const char* name) {
    return reinterpret_cast<F>(lookUp(library, name));
}

constexpr const char* kCurl = "libcurl.so.4";
constexpr const char* kCrypto = "libcrypto.so.3";
constexpr const char* kSqlite = "libsqlite3.so.0";

}  // namespace

// One forwarder: resolved on its first call, then a plain indirect call.
#define ORVANTA_LAZY(library, ret, name, params, args)                   \
    extern "C" ret name params {                                         \
        static const auto real = resolve<ret(*) params>(library, #name); \
        return real args;                                                \
    }

// libcurl
ORVANTA_LAZY(kCurl, CURLcode, curl_global_init, (long flags), (flags))
ORVANTA_LAZY(kCurl, CURL*, curl_easy_init, (), ())
ORVANTA_LAZY(kCurl, void, curl_easy_cleanup, (CURL * h), (h))
ORVANTA_LAZY(kCurl, const char*, curl_easy_strerror, (CURLcode c), (c))
ORVANTA_LAZY(kCurl, CURLM*, curl_multi_init, (), ())
ORVANTA_LAZY(kCurl, CURLMcode, curl_multi_cleanup, (CURLM * m), (m))
ORVANTA_LAZY(kCurl, CURLMcode, curl_multi_add_handle, (CURLM * m, CURL* h), (m, h))
ORVANTA_LAZY(kCurl, CURLMcode, curl_multi_remove_handle, (CURLM * m, CURL* h), (m, h))
ORVANTA_LAZY(kCurl, CURLMcode, curl_multi_perform, (CURLM * m, int* running), (m, running))
ORVANTA_LAZY(kCurl, CURLMsg*, curl_multi_info_read, (CURLM * m, int* left), (m, left))
ORVANTA_LAZY(kCurl, curl_slist*, curl_slist_append, (curl_slist * list, const char* s), (list, s))
ORVANTA_LAZY(kCurl, void, curl_slist_free_all, (curl_slist * list), (list))

// libcurl's own signatures end their named parameters on an enum, as libcurl's definitions do;
// clang warns of the promotion of such a parameter, which is an int in both ABIs we build for.
#ifdef __clang__
#pragma clang diagnostic ignored "-Wvarargs"
#endif

// The option's number says the type of its one argument (curl.h's CURLOPTTYPE_ ranges).
extern "C" CURLcode curl_easy_setopt(CURL* h, CURLoption option, ...) {
    using Setopt = CURLcode (*)(CURL*, CURLoption, ...);
    static const auto real = resolve<Setopt>(kCurl, "curl_easy_setopt");
    va_list ap;
    va_start(ap, option);
    CURLcode out;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        out = real(h, option, va_arg(ap, long));
    } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
        out = real(h, option, va_arg(ap, void*));
    } else if (option < CURLOPTTYPE_OFF_T) {
        out = real(h, option, va_arg(ap, void (*)()));
    } else if (option < CURLOPTTYPE_BLOB) {
        out = real(h, option, va_arg(ap, curl_off_t));
    } else {
        out = real(h, option, va_arg(ap, void*));
    }
    va_end(ap);
    return out;
}

// Every piece of information is written through one pointer.
extern "C" CURLcode curl_easy_getinfo(CURL* h, CURLINFO info, ...) {
    using Getinfo = CURLcode (*)(CURL*, CURLINFO, ...);
    static const auto real = resolve<Getinfo>(kCurl, "curl_easy_getinfo");
    va_list ap;
    va_start(ap, info);
    void* into = va_arg(ap, void*);
    va_end(ap);
    return real(h, info, into);
}

// libcrypto
ORVANTA_LAZY(kCrypto, EVP_CIPHER_CTX*, EVP_CIPHER_CTX_new, (), ())
ORVANTA_LAZY(kCrypto, void, EVP_CIPHER_CTX_free, (EVP_CIPHER_CTX * c), (c))
ORVANTA_LAZY(kCrypto, int, EVP_CIPHER_CTX_ctrl, (EVP_CIPHER_CTX * c, int type, int arg, void* ptr),
             (c, type, arg, ptr))
ORVANTA_LAZY(kCrypto, int, EVP_EncryptInit_ex,
             (EVP_CIPHER_CTX * c, const EVP_CIPHER* cipher, ENGINE* e, const unsigned char* key,
              const unsigned char* iv),
             (c, cipher, e, key, iv))
ORVANTA_LAZY(kCrypto, int, EVP_EncryptUpdate,
             (EVP_CIPHER_CTX * c, unsigned char* out, int* outl, const unsigned char* in, int inl),
             (c, out, outl, in, inl))
ORVANTA_LAZY(kCrypto, int, EVP_EncryptFinal_ex, (EVP_CIPHER_CTX * c, unsigned char* out, int* outl),
             (c, out, outl))
ORVANTA_LAZY(kCrypto, int, EVP_DecryptInit_ex,
             (EVP_CIPHER_CTX * c, const EVP_CIPHER* cipher, ENGINE* e, const unsigned char* key,
              const unsigned char* iv),
             (c, cipher, e, key, iv))
ORVANTA_LAZY(kCrypto, int, EVP_DecryptUpdate,
             (EVP_CIPHER_CTX * c, unsigned char* out, int* outl, const unsigned char* in, int inl),
             (c, out, outl, in, inl))
ORVANTA_LAZY(kCrypto, int, EVP_DecryptFinal_ex, (EVP_CIPHER_CTX * c, unsigned char* out, int* outl),
             (c, out, outl))
ORVANTA_LAZY(kCrypto, int, EVP_Digest,
             (const void* data, size_t count, unsigned char* md, unsigned int* size, const EVP_MD* type,
              ENGINE* e),
             (data, count, md, size, type, e))
ORVANTA_LAZY(kCrypto, const EVP_CIPHER*, EVP_aes_256_gcm, (), ())
ORVANTA_LAZY(kCrypto, const EVP_MD*, EVP_md5, (), ())
ORVANTA_LAZY(kCrypto, int, RAND_bytes, (unsigned char* buf, int num), (buf, num))

// SQLite
ORVANTA_LAZY(kSqlite, int, sqlite3_open_v2, (const char* name, sqlite3** db, int flags, const char* vfs),
             (name, db, flags, vfs))
ORVANTA_LAZY(kSqlite, int, sqlite3_close_v2, (sqlite3 * db), (db))
ORVANTA_LAZY(kSqlite, int, sqlite3_busy_timeout, (sqlite3 * db, int ms), (db, ms))
ORVANTA_LAZY(kSqlite, int, sqlite3_exec,
             (sqlite3 * db, const char* sql, int (*callback)(void*, int, char**, char**), void* arg,
              char** err),
             (db, sql, callback, arg, err))
ORVANTA_LAZY(kSqlite, int, sqlite3_prepare_v2,
             (sqlite3 * db, const char* sql, int bytes, sqlite3_stmt** stmt, const char** tail),
             (db, sql, bytes, stmt, tail))
ORVANTA_LAZY(kSqlite, int, sqlite3_step, (sqlite3_stmt * s), (s))
ORVANTA_LAZY(kSqlite, int, sqlite3_reset, (sqlite3_stmt * s), (s))
ORVANTA_LAZY(kSqlite, int, sqlite3_finalize, (sqlite3_stmt * s), (s))
ORVANTA_LAZY(kSqlite, int, sqlite3_bind_blob,
             (sqlite3_stmt * s, int i, const void* data, int bytes, void (*destroy)(void*)),
             (s, i, data, bytes, destroy))
ORVANTA_LAZY(kSqlite, int, sqlite3_bind_int, (sqlite3_stmt * s, int i, int v), (s, i, v))
ORVANTA_LAZY(kSqlite, int, sqlite3_bind_text,
             (sqlite3_stmt * s, int i, const char* text, int bytes, void (*destroy)(void*)),
             (s, i, text, bytes, destroy))
ORVANTA_LAZY(kSqlite, const void*, sqlite3_column_blob, (sqlite3_stmt * s, int i), (s, i))
ORVANTA_LAZY(kSqlite, int, sqlite3_column_bytes, (sqlite3_stmt * s, int i), (s, i))
ORVANTA_LAZY(kSqlite, int, sqlite3_column_int, (sqlite3_stmt * s, int i), (s, i))
ORVANTA_LAZY(kSqlite, const unsigned char*, sqlite3_column_text, (sqlite3_stmt * s, int i), (s, i))
ORVANTA_LAZY(kSqlite, int, sqlite3_errcode, (sqlite3 * db), (db))
ORVANTA_LAZY(kSqlite, const char*, sqlite3_errmsg, (sqlite3 * db), (db))
ORVANTA_LAZY(kSqlite, const char*, sqlite3_errstr, (int code), (code))
ORVANTA_LAZY(kSqlite, void, sqlite3_free, (void* p), (p))
ORVANTA_LAZY(kSqlite, int, sqlite3_wal_checkpoint_v2,
             (sqlite3 * db, const char* name, int mode, int* log, int* done), (db, name, mode, log, done))

// The only options this program's store sets (SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE and its kind) take an
// int and an int* for the old value.
extern "C" int sqlite3_db_config(sqlite3* db, int op, ...) {
    using DbConfig = int (*)(sqlite3*, int, ...);
    static const auto real = resolve<DbConfig>(kSqlite, "sqlite3_db_config");
    va_list ap;
    va_start(ap, op);
    const int value = va_arg(ap, int);
    int* old = va_arg(ap, int*);
    va_end(ap);
    return real(db, op, value, old);
}

#endif  // ORVANTA_HEADLESS
