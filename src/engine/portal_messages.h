#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/db_layout.h"
#include "engine/portal_block.h"

namespace velmar {

// One Bool of a portal block as a message.
struct PortalMessage {
    std::string name;          // member path: "Pumps.ContactorNotON_1", "Faults[3]", "Axis[1,4]"
    std::string text;          // UTF-8, the source language; the path where the Bool has no comment
    std::map<std::string, std::string> translations;  // further languages by culture code, UTF-8
    std::int32_t number = 0;   // Stoer_ number, else trigger bit + 1, else position
    std::int64_t line = 0;     // of the member's declaration
    bool commented = false;    // false: `text` is the path
    std::optional<BoolAddress> address;  // a standard block's, laid out
};

// What the walk found that a reader of the block should know; German, UTF-8.
struct PortalFinding {
    std::int64_t line = 0;
    std::string code;  // "no-comment", "text-too-long", "language-missing", "type-missing",
                       // "duplicate-name", "comment-not-bool", "not-cp1252"
    std::string text;
};

struct PortalMessages {
    std::string block;             // without quotes
    std::int32_t number = 0;       // 0: none given
    bool optimized = false;
    std::int64_t length = 0;       // a standard block's length in bytes, whole words
    std::string layoutFault;       // why a standard block's addresses cannot be laid out
    std::vector<PortalMessage> messages;      // in declaration order
    std::vector<std::string> languages;       // further languages, first seen first
    std::vector<std::string> notes;           // "Hinweis" lines
    std::vector<PortalFinding> findings;      // in line order of their finding
};

struct PortalWalkLimits {
    std::size_t messages = 65536;               // Bools, array elements included
    std::size_t textBytes = 16 * 1024 * 1024;   // the messages with their paths and texts
    std::size_t elements = 4 * 1024 * 1024;     // members and array elements visited, types expanded
};

// Every Bool of the block in declaration order, nested structs, array
// elements and the members of given types (`types`, by name) included.
// `language` is the source language; a text source's one comment is in it.
// A member of a type not given is a "type-missing" finding: callers that
// write refuse it (FirstMissingType). Throws PortalSourceError past a limit.
PortalMessages WalkPortalBlock(const PortalBlock& block, const std::vector<PortalBlock>& types,
                               const std::string& language, const PortalWalkLimits& limits = {});

// The "type-missing" finding that makes the messages incomplete; nothing
// when every type was given.
const PortalFinding* FirstMissingType(const PortalMessages& messages);

}  // namespace velmar
