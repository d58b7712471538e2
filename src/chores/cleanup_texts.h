#pragma once
// The Japanese texts of the file-deletion chores and their confirmation.

namespace tavimo::cleanup_texts {

inline constexpr wchar_t kRecycleQuestion[] = L"ごみ箱を空にしますか？";
inline constexpr wchar_t kRecycleCountPrefix[] = L"ファイル総数 ";
inline constexpr wchar_t kRecycleCountUnit[] = L"個 (";
inline constexpr wchar_t kRecycleCaption[] = L"ファイル削除の確認";

} // namespace tavimo::cleanup_texts
