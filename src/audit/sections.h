#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "audit/audit.h"
#include "collect/parser.h"

namespace kestrane {

// The section steps of BuildAudit, in the order it runs them. Each reads raw and writes only its
// own fields of the audit; none fails. Steps that need the current time take it as an argument.

// Identity and Windows (identity.cpp).
void identitySection(const Raw& raw, Audit& audit);
void windowsSection(const Raw& raw, Audit& audit);

// Licences, product keys, office suites and installed software (licences.cpp).
void licenceSection(const Raw& raw, Audit& audit);
void productKeySection(const Raw& raw, Audit& audit);
void officeSection(const Raw& raw, Audit& audit);
void softwareSection(const Raw& raw, Audit& audit);  // fills Software, unsorted

// "OEM", "Retail", "Volume", or the trimmed channel.
std::string licenceChannel(std::string_view channel, std::string_view description);
// The product key stored in a DigitalProductId, "XXXXX-XXXXX-XXXXX-XXXXX-XXXXX", or the empty
// text when there are fewer than 67 bytes or the key bytes are all zero.
std::string DecodeProductKey(const std::vector<unsigned char>& bytes);
// Whether an installed program's display name is an office suite.
bool isOffice(std::string_view name);

// Processor, memory and storage (hardware.cpp).
void processorMemorySection(const Raw& raw, Audit& audit);
void storageSection(const Raw& raw, Audit& audit);  // fills Volumes, unsorted

// Display, network, antivirus, battery and updates (devices.cpp).
void displayNetworkSection(const Raw& raw, Audit& audit);
void antivirusSection(const Raw& raw, Audit& audit);
void batterySection(const Raw& raw, Audit& audit);
void updatesSection(const Raw& raw, Audit& audit, DateTime now);

}  // namespace kestrane
