# cmake -DINPUT=<label-stocks.csv> -DOUTPUT=<file.cpp> -P GenerateLabelStocks.cmake
# Writes the label stock table of the format editor's Template command from the CSV, row by row in
# the file's order. The last column (where each row's values come from) stays out of the program.

set(expected_header
    "row,name,category,paper_code,label_width,label_height,left_margin,top_margin,horizontal_pitch,vertical_pitch,columns,rows,source")
set(numeric_columns 3 4 5 6 7 8 9 10 11)

file(READ "${INPUT}" content)
# Characters that CMake lists treat specially are parked while the file is split into lines.
string(ASCII 1 semicolon_mark)
string(ASCII 2 open_mark)
string(ASCII 3 close_mark)
string(REPLACE ";" "${semicolon_mark}" content "${content}")
string(REPLACE "[" "${open_mark}" content "${content}")
string(REPLACE "]" "${close_mark}" content "${content}")
string(REPLACE "\r" "" content "${content}")
string(REPLACE "\n" ";" lines "${content}")

function(restore_marks text out)
  string(REPLACE "${semicolon_mark}" ";" text "${text}")
  string(REPLACE "${open_mark}" "[" text "${text}")
  string(REPLACE "${close_mark}" "]" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The first `count` fields of a CSV line whose special characters are parked (`shown` is the line
# as the file has it, for the message), quoted fields ("" for a quote) unquoted.
function(split_csv_fields line shown count out)
  set(fields)
  set(rest "${line}")
  foreach(i RANGE 1 ${count})
    if(rest MATCHES "^\"(([^\"]|\"\")*)\"(,|$)")
      set(field "${CMAKE_MATCH_1}")
      string(REPLACE "\"\"" "\"" field "${field}")
    elseif(rest MATCHES "^([^,\"]*)(,|$)")
      set(field "${CMAKE_MATCH_1}")
    else()
      message(FATAL_ERROR "${INPUT}: cannot read the fields of: ${shown}")
    endif()
    string(LENGTH "${CMAKE_MATCH_0}" used)
    string(SUBSTRING "${rest}" ${used} -1 rest)
    list(APPEND fields "${field}")
  endforeach()
  set(${out} "${fields}" PARENT_SCOPE)
endfunction()

# Texts are plain ASCII in the file; anything else is passed through as its UTF-8 bytes.
function(cpp_string_literal text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

set(rows_text "")
set(expected_row 0)
set(header_seen FALSE)
foreach(line IN LISTS lines)
  if(line STREQUAL "")
    continue()
  endif()
  restore_marks("${line}" shown)
  if(NOT header_seen)
    if(NOT shown STREQUAL expected_header)
      message(FATAL_ERROR "${INPUT}: unexpected columns: ${shown}")
    endif()
    set(header_seen TRUE)
    continue()
  endif()
  split_csv_fields("${line}" "${shown}" 12 values)

  list(GET values 0 row)
  if(NOT row STREQUAL expected_row)
    message(FATAL_ERROR "${INPUT}: row ${expected_row} expected, found: ${shown}")
  endif()
  math(EXPR expected_row "${expected_row} + 1")
  foreach(column IN LISTS numeric_columns)
    list(GET values ${column} number)
    if(NOT number MATCHES "^-?[0-9]+$")
      message(FATAL_ERROR "${INPUT}: row ${row}, column ${column} is not a whole number: ${shown}")
    endif()
  endforeach()

  list(GET values 1 name)
  list(GET values 2 category)
  restore_marks("${name}" name)
  restore_marks("${category}" category)
  cpp_string_literal("${name}" name)
  cpp_string_literal("${category}" category)
  list(SUBLIST values 3 9 numbers)
  list(JOIN numbers ", " numbers)
  string(APPEND rows_text "    {${name}, ${category}, ${numbers}},\n")
endforeach()

if(expected_row EQUAL 0)
  message(FATAL_ERROR "${INPUT}: no label stock")
endif()

file(WRITE "${OUTPUT}"
  "// Generated from label-stocks.csv by GenerateLabelStocks.cmake at build time; edit the CSV.\n"
  "#include \"labels/LabelStocks.h\"\n"
  "\n"
  "namespace qv {\n"
  "\n"
  "namespace {\n"
  "\n"
  "constexpr TLabelStock Stocks[] = {\n"
  "${rows_text}"
  "};\n"
  "\n"
  "}  // namespace\n"
  "\n"
  "std::span<const TLabelStock> LabelStocks()\n"
  "{\n"
  "    return Stocks;\n"
  "}\n"
  "\n"
  "}  // namespace qv\n")
