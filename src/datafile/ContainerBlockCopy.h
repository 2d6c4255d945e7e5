// Moves parameter fields between a data container and the document's parameter blocks by their
// member names: every container field carries the name of the block field whose value it holds.
#pragma once

#include <initializer_list>

class CExpData;
class CParamBlock;

/// The container's option words, header integers, float parameters, parameter arrays and
/// carried channel sensitivities into the block fields of the same names, except those named
/// in skip. A field the block holds in its setup instance only goes to setup (nowhere when setup
/// is null); every other field to data.
void CopyContainerToBlocks(CExpData& from,
                           CParamBlock& data,
                           CParamBlock* setup,
                           std::initializer_list<const char*> skip = {});

/// The ten header strings of the container into the block.
void CopyContainerStrings(CExpData& from, CParamBlock& to);

/// The other way: every container field of those groups and the header strings from the block
/// field of the same name, except those named in skip.
void CopyBlockToContainer(const CParamBlock& from, CExpData& to, std::initializer_list<const char*> skip = {});
