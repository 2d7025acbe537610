// file_tools/crypted_format.cpp — encoding and checking of `.crypted` data.
#include "file_tools/crypted_format.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

#include "file_tools/dcp_sha1.h"

namespace {
void KeyWithPassword(TDCP_blowfish& cipher, std::wstring_view password) {
    TDCP_sha1 sha1;
    cipher.InitStr(password, sha1);
}

// Records in `ended` that a chunk whose size was not a multiple of 8 has been seen, and throws on
// any later chunk, even one of size 0. Example: chunks of 16 and then 5 bytes pass and set
// `ended`, and a third call throws. A chunk of 0 bytes first does not end the chain, since 0 % 8
// is 0.
void CheckChain(bool& ended, std::size_t size) {
    if (ended)
        throw std::logic_error("a .crypted stream continued after a chunk that was not a multiple of 8");
    if (size % 8 != 0)
        ended = true;
}
}  // namespace

bool IsValidCryptPassword(std::wstring_view password) {
    return password.size() >= 4 && password.size() <= 16;
}

// Lower-case hex is rejected because the digest is later compared as text with DigestText's
// upper-case output, so a lower-case header could never match.
bool IsValidCryptedHeader(std::string_view header) {
    if (header.size() != kCryptedHeaderSize)
        return false;
    for (char c : header) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

// Each byte gives its high nibble, then its low nibble. Example: 0x3C becomes "3C", so 16 bytes
// give 32 characters, which is kCryptedHeaderSize.
std::string DigestText(const std::uint8_t (&digest)[16]) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (std::uint8_t b : digest) {
        text += kHex[b >> 4];
        text += kHex[b & 15];
    }
    return text;
}

// Runs the digest's updates on a thread of its own, one chunk at a time, so that hashing a chunk
// and encrypting it take the time of the slower of the two.
class CryptedEncoder::HashThread {
public:
    explicit HashThread(TDCP_md5& md5) : md5_(md5), thread_([this] { Run(); }) {}
    // quit_ is set under the mutex so that Run cannot test the flag and then miss the notify
    // before it waits. join then blocks until Run has returned. If busy_ and quit_ are both set,
    // Run returns without hashing, so Wait should already have been called.
    ~HashThread() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            quit_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    HashThread(const HashThread&) = delete;
    HashThread& operator=(const HashThread&) = delete;

    // Only one chunk may be in flight: the caller must call Wait before the next Start, and `data`
    // must stay readable until Wait returns.
    void Start(const std::uint8_t* data, std::size_t size) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            data_ = data;
            size_ = size;
            busy_ = true;
        }
        changed_.notify_all();
    }
    // A failure in the hash thread is rethrown here once; std::exchange clears it so that a later
    // Wait does not throw it again.
    void Wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return !busy_; });
        if (error_)
            std::rethrow_exception(std::exchange(error_, nullptr));
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return busy_ || quit_; });
            if (quit_)
                return;
            // The mutex is released for the digest update, so the caller is held back only by
            // busy_ in Wait and not by the lock.
            lock.unlock();
            std::exception_ptr error;
            try {
                md5_.Update(data_, size_);
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            error_ = error;
            busy_ = false;
            changed_.notify_all();
        }
    }

    TDCP_md5& md5_;
    std::mutex mutex_;
    std::condition_variable changed_;
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    bool busy_ = false, quit_ = false;
    std::exception_ptr error_;
    std::thread thread_;  // last: starts once the members above exist
};

CryptedEncoder::CryptedEncoder(std::wstring_view password) {
    md5_.Init();
    KeyWithPassword(cipher_, password);
}

CryptedEncoder::~CryptedEncoder() = default;

// The hash thread is created on the first call. It and EncryptCBC only read `plain`, since the
// ciphertext goes to a separate buffer. On an encryption failure the code still waits for the hash
// before rethrowing, so the thread has stopped reading `plain` before the caller can release it.
void CryptedEncoder::Process(const std::uint8_t* plain, std::uint8_t* cipher, std::size_t size) {
    CheckChain(chainEnded_, size);
    if (!hashThread_)
        hashThread_ = std::make_unique<HashThread>(md5_);
    hashThread_->Start(plain, size);
    try {
        cipher_.EncryptCBC(plain, cipher, size);
    } catch (...) {
        hashThread_->Wait();
        throw;
    }
    hashThread_->Wait();
}

// The bytes are hashed before encryption because the in-place encryption overwrites the plain
// bytes.
void CryptedEncoder::Process(std::uint8_t* data, std::size_t size) {
    CheckChain(chainEnded_, size);
    md5_.Update(data, size);
    cipher_.EncryptCBC(data, data, size);
}

// Resetting the thread joins it, so nothing touches md5_ while Final runs. Burn wipes the key
// schedule, so the encoder is spent after this.
std::string CryptedEncoder::Header() {
    hashThread_.reset();
    std::uint8_t digest[16];
    md5_.Final(digest);
    cipher_.Burn();
    return DigestText(digest);
}

CryptedDecoder::CryptedDecoder(std::wstring_view password, std::string_view header) : header_(header) {
    if (!IsValidCryptedHeader(header))
        throw std::invalid_argument("not a .crypted header");
    md5_.Init();
    KeyWithPassword(cipher_, password);
}

// This is the encoder's order reversed: the bytes are decrypted first, so the digest covers the
// plain data, as the header does.
void CryptedDecoder::Process(std::uint8_t* data, std::size_t size) {
    CheckChain(chainEnded_, size);
    cipher_.DecryptCBC(data, data, size);
    md5_.Update(data, size);
}

bool CryptedDecoder::DigestMatches() {
    std::uint8_t digest[16];
    md5_.Final(digest);
    cipher_.Burn();
    return DigestText(digest) == header_;
}

// This is a single in-place call without the hash thread. Empty `plain` gives the 32-character
// header alone.
std::string EncodeCrypted(std::string_view plain, std::wstring_view password) {
    std::string body(plain);
    CryptedEncoder encoder(password);
    encoder.Process(reinterpret_cast<std::uint8_t*>(body.data()), body.size());
    return encoder.Header() + body;
}

// The header is checked here so that a bad file gives nullopt instead of the decoder constructor's
// invalid_argument. A wrong password still decrypts the whole body and is only detected by the
// digest comparison.
std::optional<std::string> DecodeCrypted(std::string_view file, std::wstring_view password) {
    if (file.size() < kCryptedHeaderSize || !IsValidCryptedHeader(file.substr(0, kCryptedHeaderSize)))
        return std::nullopt;
    CryptedDecoder decoder(password, file.substr(0, kCryptedHeaderSize));
    std::string body(file.substr(kCryptedHeaderSize));
    decoder.Process(reinterpret_cast<std::uint8_t*>(body.data()), body.size());
    if (!decoder.DigestMatches())
        return std::nullopt;
    return body;
}
