#pragma once

// The whole interface of NMBCryptology.

#include "cryptology/bytes.hpp"
#include "cryptology/nmb_des_cryptor.hpp"
#include "cryptology/nmb_encryptor.hpp"
#include "cryptology/nmb_get_class.hpp"
#include "cryptology/nmb_hex_cryptor.hpp"
#include "cryptology/nmb_request_signature.hpp"
#include "cryptology/parameter_value.hpp"
