# Вводные слова в начале предложения отделяются запятой.
rule 19
entry 90i "Запятая после вводного слова"
# report: Кстати он прав. => "" -> ","
# pass: Кстати, он прав.
# pass: Однако при случайных сбоях данные теряются.
record
  trigger конечно/10 ^C
  trigger наверное/10 ^C
  trigger видимо/10 ^C
  trigger кстати/10 ^C
  trigger например/10 ^C
  trigger во-первых/10 ^C
  trigger во-вторых/10 ^C
  trigger в-третьих/10 ^C
  trigger по-моему/10 ^C
  trigger по-видимому/10 ^C
  trigger разумеется/10 ^C
  trigger впрочем/10 ^C
  trigger итак/10 ^C
  pattern anchor 0 min 2: ^ bound report"," _
end
