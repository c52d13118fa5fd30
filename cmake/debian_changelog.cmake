# Writes CHANGELOG.md as a Debian changelog, gzipped: one entry per release heading
# "## VERSION (YYYY-MM-DD HH:MM)" (or "(unreleased, ...)"), one "  * " item per "- " item, its
# indented lines following. Run as cmake -DSOURCE=... -DOUTPUT=... -DMAINTAINER=... -P this file.
# gzip -n keeps the name and time out of the file, so the same sources give the same bytes.

# The RFC 5322 date that the trailer line takes, from the heading's date and time in UTC.
function(trailer_date out year month day hour minute)
  # Days since 1970-01-01 of a proleptic Gregorian date, counted in years that begin in March.
  if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
    math(EXPR month "${month} + 9")
  else()
    math(EXPR month "${month} - 3")
  endif()
  math(EXPR era "${year} / 400")
  math(EXPR yoe "${year} - ${era} * 400")
  math(EXPR doy "(153 * ${month} + 2) / 5 + ${day} - 1")
  math(EXPR doe "${yoe} * 365 + ${yoe} / 4 - ${yoe} / 100 + ${doy}")
  math(EXPR epoch "((${era} * 146097 + ${doe} - 719468) * 24 + ${hour}) * 3600 + ${minute} * 60")
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  set(${out} "${date}" PARENT_SCOPE)
endfunction()

if(NOT MAINTAINER MATCHES "<.*>$")
  # The trailer's syntax needs an address, even an empty one.
  string(APPEND MAINTAINER " <>")
endif()

# One list element per line; the items' own semicolons escaped so that they stay inside theirs.
file(READ ${SOURCE} content)
string(REPLACE ";" "\\;" content "${content}")
string(REPLACE "\n" ";" lines "${content}")
set(text "")
set(trailer "")
foreach(line IN LISTS lines)
  if(line MATCHES "^## ([^ ]+) \\((unreleased, )?([0-9]+)-([0-9]+)-([0-9]+) ([0-9]+):([0-9]+)\\)$")
    set(version ${CMAKE_MATCH_1})
    if(CMAKE_MATCH_2)
      set(distribution UNRELEASED)
    else()
      set(distribution unstable)
    endif()
    trailer_date(date ${CMAKE_MATCH_3} ${CMAKE_MATCH_4} ${CMAKE_MATCH_5} ${CMAKE_MATCH_6}
                 ${CMAKE_MATCH_7})
    string(APPEND text "${trailer}planetruss (${version}) ${distribution}; urgency=medium\n\n")
    set(trailer "\n -- ${MAINTAINER}  ${date}\n\n")
  elseif(line MATCHES "^## ")
    message(FATAL_ERROR "${SOURCE}: a release heading not of the form \"## VERSION (YYYY-MM-DD HH:MM)\": ${line}")
  elseif(trailer AND line MATCHES "^- (.*)")
    string(APPEND text "  * ${CMAKE_MATCH_1}\n")
  elseif(trailer AND line MATCHES "^  (.*)")
    string(APPEND text "    ${CMAKE_MATCH_1}\n")
  endif()
endforeach()
string(REGEX REPLACE "\n\n$" "\n" trailer "${trailer}")
string(APPEND text "${trailer}")

get_filename_component(plain ${OUTPUT} NAME_WLE)
get_filename_component(folder ${OUTPUT} DIRECTORY)
file(WRITE ${folder}/${plain} "${text}")
execute_process(COMMAND gzip -9 -n -f ${folder}/${plain} COMMAND_ERROR_IS_FATAL ANY)
