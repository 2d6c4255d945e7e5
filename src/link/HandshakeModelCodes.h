// The code byte that the handshake sends for each instrument model.
#pragma once

#include <span>

struct HandshakeModelCode
{
    int model;
    int code; ///< 0..255
};

/// The instrument models this build knows, each with its handshake code byte; several models
/// share a code.
extern const std::span<const HandshakeModelCode> HandshakeModelCodes;

/// The handshake code of a model: its row of HandshakeModelCodes, 0 for a model not listed.
int HandshakeCodeOf(int model);
