cmake_minimum_required(VERSION 3.25)
# Writes OUTPUT: the page TEMPLATE with its style (STYLE), the module's
# script (MODULE) and the page's script (SCRIPT) put in place of the
# placeholders, and the version (VERSION), so that the page is one file.
# Its Content-Security-Policy allows those inlined texts by their hashes
# (@SCRIPT_HASHES@, @STYLE_HASHES@) and nothing else inline.
foreach(input TEMPLATE STYLE SCRIPT MODULE)
  file(READ ${${input}} ${input}_TEXT)
endforeach()
# Inside a <script> or <style> element only its closing tag would end it
# early; none of the inlined texts may hold one.
foreach(input STYLE SCRIPT MODULE)
  string(TOLOWER "${${input}_TEXT}" lower)
  string(FIND "${lower}" "</script" script_end)
  string(FIND "${lower}" "</style" style_end)
  if(NOT script_end EQUAL -1 OR NOT style_end EQUAL -1)
    message(FATAL_ERROR "${${input}} holds a closing tag and cannot be inlined")
  endif()
endforeach()
# The CSP source of text: 'sha256-' and the base64 of its SHA-256 digest
# (CMake hashes in hex only).
function(csp_hash text out)
  string(SHA256 hex "${text}")
  set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
  set(encoded "")
  # 32 bytes: ten groups of three bytes, then two bytes and one '='.
  foreach(start RANGE 0 63 6)
    string(SUBSTRING "${hex}" ${start} 6 group)
    string(LENGTH "${group}" digits)
    if(digits EQUAL 4)
      set(group "${group}00")
    endif()
    math(EXPR bits "0x${group}")
    foreach(shift 18 12 6 0)
      if(digits EQUAL 4 AND shift EQUAL 0)
        string(APPEND encoded "=")
      else()
        math(EXPR index "(${bits} >> ${shift}) & 63")
        string(SUBSTRING "${alphabet}" ${index} 1 char)
        string(APPEND encoded "${char}")
      endif()
    endforeach()
  endforeach()
  set(${out} "'sha256-${encoded}'" PARENT_SCOPE)
endfunction()
csp_hash("${MODULE_TEXT}" module_hash)
csp_hash("${SCRIPT_TEXT}" script_hash)
csp_hash("${STYLE_TEXT}" style_hash)
# Filled in before the texts are spliced in, which must stay as hashed.
string(REPLACE "@SCRIPT_HASHES@" "${module_hash} ${script_hash}" page "${TEMPLATE_TEXT}")
string(REPLACE "@STYLE_HASHES@" "${style_hash}" page "${page}")
string(REPLACE "@VERSION@" "${VERSION}" page "${page}")
foreach(placeholder STYLE MODULE SCRIPT)
  string(FIND "${page}" "/*@${placeholder}@*/" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${TEMPLATE} has no /*@${placeholder}@*/")
  endif()
  # string(REPLACE) would also expand nothing, but the texts are long and
  # hold semicolons: splice by position instead.
  string(LENGTH "/*@${placeholder}@*/" length)
  string(SUBSTRING "${page}" 0 ${at} before)
  math(EXPR after_start "${at} + ${length}")
  string(SUBSTRING "${page}" ${after_start} -1 after)
  set(page "${before}${${placeholder}_TEXT}${after}")
endforeach()
file(WRITE ${OUTPUT} "${page}")
