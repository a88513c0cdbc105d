// Update signatures on Windows, with CNG (bcrypt.dll): SHA-256 of the file, the
// built-in key imported as an ECC public blob, the raw r||s verified against
// the hash. CNG takes r||s as it is, which is why the signature files carry that
// form rather than openssl's DER. The hash goes through BCryptCreateHash and its
// object buffer rather than the one-call BCryptHash, which Windows 7 lacks.
#include <windows.h>
// (windows.h first: bcrypt.h builds on its types)
#include <bcrypt.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/win32_owners.h"
#include "webagent/signature.h"

namespace vm {

namespace {

// Owners of CNG's handles, in the way of support/win32_owners.h. A hash must go
// before its algorithm provider and its object buffer: declare them first.
struct CloseAlgorithmProvider {
  static inline const BCRYPT_ALG_HANDLE kInvalid = nullptr;
  static void Free(BCRYPT_ALG_HANDLE h) { BCryptCloseAlgorithmProvider(h, 0); }
};
struct DestroyCngKey {
  static inline const BCRYPT_KEY_HANDLE kInvalid = nullptr;
  static void Free(BCRYPT_KEY_HANDLE h) { BCryptDestroyKey(h); }
};
struct DestroyCngHash {
  static inline const BCRYPT_HASH_HANDLE kInvalid = nullptr;
  static void Free(BCRYPT_HASH_HANDLE h) { BCryptDestroyHash(h); }
};
using UniqueAlgorithm = win::Owned<BCRYPT_ALG_HANDLE, CloseAlgorithmProvider>;
using UniqueCngKey = win::Owned<BCRYPT_KEY_HANDLE, DestroyCngKey>;
using UniqueCngHash = win::Owned<BCRYPT_HASH_HANDLE, DestroyCngHash>;

// STATUS_INVALID_SIGNATURE; ntstatus.h does not mix with windows.h.
constexpr NTSTATUS kInvalidSignature = static_cast<NTSTATUS>(0xC000A000L);
constexpr ULONG kDigestSize = 32;

bool Failed(NTSTATUS status) { return status < 0; }

std::string WithStatus(const char* text, NTSTATUS status) {
  char buf[120];
  snprintf(buf, sizeof buf, "%s (CNG 0x%08lX)", text, static_cast<unsigned long>(status));
  return buf;
}

// The SHA-256 of content into digest; the failing status otherwise.
NTSTATUS Sha256(const unsigned char* content, size_t contentSize, unsigned char (&digest)[kDigestSize]) {
  UniqueAlgorithm algorithm;
  NTSTATUS status = BCryptOpenAlgorithmProvider(algorithm.put(), BCRYPT_SHA256_ALGORITHM, nullptr, 0);
  if (Failed(status)) return status;
  ULONG objectSize = 0;
  ULONG got = 0;
  status = BCryptGetProperty(algorithm.get(), BCRYPT_OBJECT_LENGTH, reinterpret_cast<PUCHAR>(&objectSize),
                             sizeof objectSize, &got, 0);
  if (Failed(status)) return status;
  std::vector<UCHAR> object(objectSize);
  UniqueCngHash hash;
  status = BCryptCreateHash(algorithm.get(), hash.put(), object.data(), objectSize, nullptr, 0, 0);
  if (Failed(status)) return status;
  // BCryptHashData takes at most a ULONG at a time, and a non-const pointer that
  // it only reads from.
  size_t done = 0;
  while (done < contentSize) {
    ULONG chunk = static_cast<ULONG>(contentSize - done > 0x40000000u ? 0x40000000u : contentSize - done);
    status = BCryptHashData(hash.get(), const_cast<PUCHAR>(content + done), chunk, 0);
    if (Failed(status)) return status;
    done += chunk;
  }
  return BCryptFinishHash(hash.get(), digest, kDigestSize, 0);
}

class CngSignatureEdge final : public SignatureEdge {
 public:
  int Verify(const unsigned char* publicKey, const unsigned char* content, size_t contentSize,
             const unsigned char* signature, size_t signatureSize, std::string& reason) override {
    if (CheckSignatureShape(publicKey, content, contentSize, signature, signatureSize, reason) != 1) return -1;

    unsigned char digest[kDigestSize] = {};
    NTSTATUS status = Sha256(content, contentSize, digest);
    if (Failed(status)) {
      reason = WithStatus("the file's SHA-256 could not be made", status);
      return -1;
    }

    UniqueAlgorithm ecdsa;
    status = BCryptOpenAlgorithmProvider(ecdsa.put(), BCRYPT_ECDSA_P256_ALGORITHM, nullptr, 0);
    if (Failed(status)) {
      reason = WithStatus("the signature check could not start", status);
      return -1;
    }
    // BCRYPT_ECCKEY_BLOB: the magic, the size of a coordinate, then X and Y.
    unsigned char blob[sizeof(BCRYPT_ECCKEY_BLOB) + kUpdatePublicKeySize];
    BCRYPT_ECCKEY_BLOB head = {BCRYPT_ECDSA_PUBLIC_P256_MAGIC, kUpdatePublicKeySize / 2};
    memcpy(blob, &head, sizeof head);
    memcpy(blob + sizeof head, publicKey, kUpdatePublicKeySize);
    UniqueCngKey key;
    status = BCryptImportKeyPair(ecdsa.get(), nullptr, BCRYPT_ECCPUBLIC_BLOB, key.put(), blob, sizeof blob, 0);
    if (Failed(status)) {
      reason = WithStatus("the public key is not a P-256 key", status);
      return -1;
    }

    // The call wants a writable signature; it gets a copy.
    unsigned char rs[kUpdateSignatureSize];
    memcpy(rs, signature, sizeof rs);
    status = BCryptVerifySignature(key.get(), nullptr, digest, kDigestSize, rs, sizeof rs, 0);
    if (status == 0) return 1;  // STATUS_SUCCESS, and nothing else, is a good signature
    reason = status == kInvalidSignature ? std::string("the signature does not match the file")
                                         : WithStatus("the signature does not match the file", status);
    return -1;
  }
};

}  // namespace

SignatureEdge& SignatureEdge::Default() {
  static CngSignatureEdge edge;
  return edge;
}

}  // namespace vm
