# Вводные слова в начале предложения отделяются запятой.
rule 19
entry 90i "Запятая после вводного слова"
record
  trigger конечно/10 ^C
  trigger наверное/10 ^C
  trigger видимо/10 ^C
  pattern anchor 0 min 2: ^ bound report"," _
end
