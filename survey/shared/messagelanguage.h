#pragma once
// The language of every message the downloader shows or prints: the link's,
// the conversion's and get data's.

// The downloader speaks English or French.
enum class DumpLanguage { English, French };
