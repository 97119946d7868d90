# «Тоже» и «то же», «чтобы» и «что бы».
rule 27
entry 210i "Тоже пишется слитно"
record
  trigger же/8
  pattern anchor 1 min 3: "то" bound #520
  message "В значении также пишется слитно: тоже, а не%1!%2!"
end
entry 211a "Чтобы пишется слитно"
record
  pattern min 3: #520 << "что" "бы" >> #520
  message "Союз цели пишется слитно: чтобы, а не%2!%3!"
end
