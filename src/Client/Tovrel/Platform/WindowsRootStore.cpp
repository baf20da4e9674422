// Windows implementation of the trusted roots: the system's "ROOT" store,
// which OpenSSL cannot read by itself.
// First, as the other system headers need its types.
// clang-format off
#include <windows.h>
// clang-format on
#include <wincrypt.h>

#include "Tovrel/Platform/Platform.h"

namespace Tovrel::Platform {

std::vector<std::string> GetSystemRootCertificates() {
  std::vector<std::string> certificates;
  HCERTSTORE store = CertOpenSystemStoreW(0, L"ROOT");
  if (!store) return certificates;
  for (PCCERT_CONTEXT context = CertEnumCertificatesInStore(store, nullptr); context;
       context = CertEnumCertificatesInStore(store, context)) {
    if (context->dwCertEncodingType & X509_ASN_ENCODING)
      certificates.emplace_back(reinterpret_cast<const char*>(context->pbCertEncoded), context->cbCertEncoded);
  }
  CertCloseStore(store, 0);
  return certificates;
}

}  // namespace Tovrel::Platform
