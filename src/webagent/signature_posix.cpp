// Update signatures in the native build, with OpenSSL's libcrypto: the same
// answers as the Windows edge, so that the checks around it run under the
// sanitizers against real cryptography. libcrypto wants the signature as DER,
// so r||s is wrapped in an ECDSA_SIG first. Every object is held by an owner;
// libcrypto's error queue is emptied after each check so that one file's
// failure never shows up in the next one's reason.
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <cstring>
#include <memory>
#include <string>

#include "webagent/signature.h"

namespace vm {

namespace {

template <class T, void (*Free)(T*)>
struct Freer {
  void operator()(T* p) const { Free(p); }
};
using PkeyPtr = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY, EVP_PKEY_free>>;
using PkeyCtxPtr = std::unique_ptr<EVP_PKEY_CTX, Freer<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, Freer<EVP_MD_CTX, EVP_MD_CTX_free>>;
using EcdsaSigPtr = std::unique_ptr<ECDSA_SIG, Freer<ECDSA_SIG, ECDSA_SIG_free>>;
using BignumPtr = std::unique_ptr<BIGNUM, Freer<BIGNUM, BN_free>>;

void FreeDer(unsigned char* p) { OPENSSL_free(p); }
using DerPtr = std::unique_ptr<unsigned char, Freer<unsigned char, FreeDer>>;

// Leaves libcrypto's error queue as it found it: empty.
struct ErrorQueueScope {
  ~ErrorQueueScope() { ERR_clear_error(); }
};

// The P-256 public key X||Y as libcrypto's key; null when it is no point of the curve.
PkeyPtr ImportPublicKey(const unsigned char* xy) {
  unsigned char point[1 + kUpdatePublicKeySize];
  point[0] = 0x04;  // uncompressed
  memcpy(point + 1, xy, kUpdatePublicKeySize);
  char group[] = "prime256v1";
  OSSL_PARAM params[] = {
      OSSL_PARAM_construct_utf8_string(OSSL_PKEY_PARAM_GROUP_NAME, group, 0),
      OSSL_PARAM_construct_octet_string(OSSL_PKEY_PARAM_PUB_KEY, point, sizeof point),
      OSSL_PARAM_construct_end(),
  };
  PkeyCtxPtr ctx(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
  if (!ctx || EVP_PKEY_fromdata_init(ctx.get()) <= 0) return nullptr;
  EVP_PKEY* raw = nullptr;
  if (EVP_PKEY_fromdata(ctx.get(), &raw, EVP_PKEY_PUBLIC_KEY, params) <= 0) return nullptr;
  PkeyPtr key(raw);
  // The import takes the point as given; whether it lies on the curve is asked here.
  PkeyCtxPtr check(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
  if (!check || EVP_PKEY_public_check(check.get()) != 1) return nullptr;
  return key;
}

// r||s as the DER that libcrypto verifies; empty on failure.
DerPtr ToDer(const unsigned char* signature, int& derSize) {
  const int half = static_cast<int>(kUpdateSignatureSize / 2);
  EcdsaSigPtr sig(ECDSA_SIG_new());
  BignumPtr r(BN_bin2bn(signature, half, nullptr));
  BignumPtr s(BN_bin2bn(signature + half, half, nullptr));
  if (!sig || !r || !s || ECDSA_SIG_set0(sig.get(), r.get(), s.get()) != 1) return nullptr;
  r.release();  // the signature owns them now
  s.release();
  unsigned char* der = nullptr;
  derSize = i2d_ECDSA_SIG(sig.get(), &der);
  if (derSize <= 0) return nullptr;
  return DerPtr(der);
}

class CryptoSignatureEdge final : public SignatureEdge {
 public:
  int Verify(const unsigned char* publicKey, const unsigned char* content, size_t contentSize,
             const unsigned char* signature, size_t signatureSize, std::string& reason) override {
    if (CheckSignatureShape(publicKey, content, contentSize, signature, signatureSize, reason) != 1) return -1;
    ErrorQueueScope clearErrors;
    PkeyPtr key = ImportPublicKey(publicKey);
    if (!key) {
      reason = "the public key is not a P-256 key";
      return -1;
    }
    int derSize = 0;
    DerPtr der = ToDer(signature, derSize);
    MdCtxPtr md(EVP_MD_CTX_new());
    if (!der || !md ||
        EVP_DigestVerifyInit_ex(md.get(), nullptr, "SHA256", nullptr, nullptr, key.get(), nullptr) != 1) {
      reason = "the signature check could not start (libcrypto)";
      return -1;
    }
    static const unsigned char kNothing = 0;  // empty content has a hash too
    int verdict = EVP_DigestVerify(md.get(), der.get(), static_cast<size_t>(derSize),
                                   content != nullptr ? content : &kNothing, contentSize);
    if (verdict == 1) return 1;
    reason = "the signature does not match the file";
    return -1;
  }
};

}  // namespace

SignatureEdge& SignatureEdge::Default() {
  static CryptoSignatureEdge edge;
  return edge;
}

}  // namespace vm
