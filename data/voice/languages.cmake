# The voice clips of the languages beyond English: <run>/<code>/NAME.voc for every line of
# data/voice/<code>/clips.tsv, spoken by that language's voice (the one Whisper hears best of the
# candidates bench/voices/measure.py compares), then levelled and made into a clip exactly as the
# English clips are (tot1_clip_chain). Included from data/CMakeLists.txt after tot1_clip_chain;
# the clips join TOT1_LANGUAGE_FILES (made by tot1_data), TOT1_LANGUAGE_CLIPS (each gets its clip
# program in speaker/) and TOT1_LANGUAGE_CLIPS<code> (installed into the language's folder).
find_program(TOT1_ESPEAK_NG espeak-ng REQUIRED)
find_program(TOT1_TEXT2WAVE text2wave REQUIRED)
find_program(TOT1_ICONV iconv REQUIRED)

# tot1_language(CODE ENGINE VOICE [ARG...] [ENCODING CHARSET]): CODE's clips spoken by ENGINE
# (espeak-ng or festival) with VOICE and ARGs, from their words in CHARSET if the voice reads that
# rather than UTF-8 (festival's Italian voices read ISO-8859-1).
function(tot1_language code engine voice)
  cmake_parse_arguments(PARSE_ARGV 3 opt "" "ENCODING" "")
  set(args ${opt_UNPARSED_ARGUMENTS})
  set(tsv ${CMAKE_CURRENT_SOURCE_DIR}/voice/${code}/clips.tsv)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tsv})
  set_property(GLOBAL APPEND PROPERTY TOT1_VOICE_LANGUAGES ${code})
  set(speech ${TOT1_SPEECH_DIR}/${code})
  set(run ${TOT1_RUN_DIR}/${code})
  file(MAKE_DIRECTORY ${speech} ${run})
  # rewritten only when the voice, its level or its rate change, so that such a change speaks
  # every clip anew
  set(settings ${speech}/voice.txt)
  set(chain ${TOT1_VOICE_LEVEL} ${TOT1_VOICE_RATE})
  file(CONFIGURE OUTPUT ${settings}
       CONTENT "${engine} ${voice} ${args} ${opt_ENCODING}\n${chain}\n")
  file(STRINGS ${tsv} lines ENCODING UTF-8 REGEX "^[^#]")
  foreach(line IN LISTS lines)
    string(FIND "${line}" "\t" tab)
    string(SUBSTRING "${line}" 0 ${tab} name)
    math(EXPR tab "${tab} + 1")
    string(SUBSTRING "${line}" ${tab} -1 text)
    set(words ${speech}/${name}.txt)
    set(spoken ${speech}/${name}.wav)
    set(voc ${run}/${name}.voc)
    file(CONFIGURE OUTPUT ${words} CONTENT "${text}\n")
    set(read ${words})
    set(convert)
    if(opt_ENCODING)
      set(read ${speech}/${name}-${opt_ENCODING}.txt)
      set(convert COMMAND ${TOT1_ICONV} -f UTF-8 -t ${opt_ENCODING} -o ${read} ${words})
    endif()
    tot1_clip_chain(chain ${spoken} ${speech}/${name}-level.wav ${voc})
    if(engine STREQUAL "espeak-ng")
      set(speak ${TOT1_ESPEAK_NG} -v ${voice} ${args} -f ${read} -w ${spoken})
    elseif(engine STREQUAL "festival")
      set(speak ${TOT1_TEXT2WAVE} -eval "(voice_${voice})" ${args} -o ${spoken} ${read})
    else()
      message(FATAL_ERROR "tot1_language: no engine ${engine}")
    endif()
    add_custom_command(
      OUTPUT ${voc}
      ${convert}
      COMMAND ${speak}
      ${chain}
      DEPENDS make_voc ${words} ${settings}
      COMMENT "Speaking ${code}/${name}.voc"
      VERBATIM)
    set_property(GLOBAL APPEND PROPERTY TOT1_LANGUAGE_CLIPS ${voc})
    set_property(GLOBAL APPEND PROPERTY TOT1_LANGUAGE_CLIPS${code} ${voc})
    set_property(GLOBAL APPEND PROPERTY TOT1_LANGUAGE_FILES ${voc})
  endforeach()
endfunction()

# Each language's voice: the one of bench/voices/measure.py's candidates that Whisper hears best
# (its table is in bench/voices/README.md).
tot1_language(es espeak-ng es -s 130)
tot1_language(fr espeak-ng fr-fr -s 130)
tot1_language(de espeak-ng de -s 130)
tot1_language(pt_BR espeak-ng pt-br)
tot1_language(it festival pc_diphone ENCODING ISO-8859-1)
tot1_language(ru festival msu_ru_nsh_clunits)
tot1_language(pl espeak-ng pl -s 130)
tot1_language(nl espeak-ng nl -s 130)
tot1_language(tr espeak-ng tr)
tot1_language(id espeak-ng id)
